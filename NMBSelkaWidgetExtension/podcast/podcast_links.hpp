#pragma once

#include <string_view>

#include "platform/foundation/url.hpp"

namespace selka {

// The query item every podcast link into the host application carries.
inline constexpr std::string_view kPodcastSourceItem = "source=home_podcast_widget";

// "tavlin://" + the app's URL host + `rest` (a path with its query and fragment, or nothing).
foundation::URL podcastAppLink(std::string_view rest);

// The podcast widgets' fixed links.
foundation::URL audioPlayerLink();      // the player, on its podcast tab
foundation::URL audioPlaylistLink();    // the player in playlist mode
foundation::URL podcastLoginLink();     // sign-in
foundation::URL podcastDiscoverLink();  // the podcast page's discover tab

}  // namespace selka
