#include "NMBSelkaWidgetExtension/podcast/podcast_links.hpp"

#include <string>

#include "config/build_settings.hpp"
#include "platform/runtime/errors.hpp"

namespace selka {

foundation::URL podcastAppLink(std::string_view rest) {
  const std::string text = "tavlin://" + std::string(settings::kAppUrlHost) + std::string(rest);
  auto url = foundation::URL::URLWithString(text);
  // The links are fixed texts on the build's host; one that is no URL is a broken build.
  if (!url) throw runtime::StateError("the app link " + text + " is not a URL");
  return *std::move(url);
}

foundation::URL audioPlayerLink() {
  return podcastAppLink("/audio_player?source=home_podcast_widget#podcast");
}
foundation::URL audioPlaylistLink() {
  return podcastAppLink("/audio_player?isPlaylistMode=true&source=home_podcast_widget#podcast");
}
foundation::URL podcastLoginLink() {
  return podcastAppLink("/accounts/login?source=home_podcast_widget");
}
foundation::URL podcastDiscoverLink() {
  return podcastAppLink("/podcast_mine?source=home_podcast_widget#tab=discover");
}

}  // namespace selka
