// The widget extension's payload readers and the runner's files, one per run, picked by the first
// input byte; the rest is the payload or the file. Payload records are read, written and read
// again to the same JSON. The app-group play state is the playlist data the host stored, read the
// way the podcast widgets read it. Only the readers' own errors may come out.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "NMBSelkaWidgetExtension/grant/nmb_grant_dialog.hpp"
#include "NMBSelkaWidgetExtension/hitmap/subject_hitmap_result.hpp"
#include "NMBSelkaWidgetExtension/hot_rank/nmb_subject_collection_item_array.hpp"
#include "NMBSelkaWidgetExtension/movie/movie_model.hpp"
#include "NMBSelkaWidgetExtension/movie/today_movie.hpp"
#include "NMBSelkaWidgetExtension/podcast/audio_item.hpp"
#include "NMBSelkaWidgetExtension/podcast/playlist_provider.hpp"
#include "NMBSelkaWidgetExtension/request/app_group.hpp"
#include "fuzz/fuzz_support.hpp"
#include "host/selka_widget/app_group_state.hpp"
#include "host/selka_widget/asset_loader.hpp"
#include "platform/foundation/bundle.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/event_loop.hpp"
#include "platform/runtime/json.hpp"

namespace {

using runtime::Json;

const std::filesystem::path& folder() { return fuzz::scratchFolder("widget-fuzz"); }

Json decoded(std::string_view text) { return runtime::json::decode(text); }

// Written records read back to the same JSON.
template <class R>
void sameWhenReadAgain(const R& record) {
  const Json written = record.toJson();
  fuzz::check(R::fromJson(decoded(runtime::json::encode(written))).toJson() == written);
}

// The playlist the host stored in the app group, with the play state and rate beside it.
void playState(std::string_view rest) {
  foundation::FileManager::defaultManager().setAppGroupContainersRoot(folder() / "groups");
  std::filesystem::create_directories(folder() / "groups" / std::string(selka::kAppGroupSuiteName));
  auto suite = foundation::UserDefaults::initWithSuiteName(selka::kAppGroupSuiteName);
  if (!suite) return;
  const std::int64_t state = rest.empty() ? 0 : static_cast<signed char>(rest[0]);
  const std::string_view playlist = rest.substr(rest.empty() ? 0 : 1);
  suite->setObject(foundation::Data(playlist.begin(), playlist.end()), selka::kPodcastPlaylistKey);
  suite->setInteger(state, selka::kPodcastPlayStateKey);
  suite->setObject(foundation::PropertyValue(static_cast<double>(state) / 3),
                   selka::kPodcastRateValueKey);
  runtime::EventLoop loop;
  runtime::EventLoop::Scope scope(loop);
  const auto entry = selka::PlaylistProvider::makeEntry();
  fuzz::check(entry.rateValue > 0);
}

void payload(int which, std::string_view rest) {
  switch (which) {
    case 0: {
      const auto rank = selka::NMBSubjectCollectionItemArray::fromJsonText(rest);
      sameWhenReadAgain(rank);
      break;
    }
    case 1:
      if (const auto movie = selka::movie::TodayMovie::decode(rest)) {
        sameWhenReadAgain(*movie);
        const selka::movie::MovieModel model{
            std::make_shared<const selka::movie::TodayMovie>(*movie),
            selka::movie::MovieModel::ImageMap{}};
        fuzz::check(!model.loadedPoster());
        (void)model.posterImage();
      }
      break;
    case 2:
      sameWhenReadAgain(selka::SubjectHitmapResult::fromJson(decoded(rest)));
      break;
    case 3:
      if (const auto dialog = selka::NMBGrantDialog::optionalFromJson(decoded(rest))) {
        fuzz::check(selka::NMBGrantDialog::fromJson(dialog->toJson()) == *dialog);
      }
      break;
    case 4: {
      const auto items = selka::AudioItem::listFromJson(decoded(rest));
      for (const auto& item : items) (void)item.toJson();
      break;
    }
    case 5:
      playState(rest);
      break;
    case 6: {
      // The bundle's Info.json and its asset catalogue.
      fuzz::writeFile(folder() / "bundle" / "Info.json", rest);
      fuzz::writeFile(folder() / "bundle" / "Assets" / "asset.png", rest);
      if (const auto bundle = foundation::Bundle::bundleWithPath(folder() / "bundle")) {
        (void)bundle->objectForInfoDictionaryKey("CFBundleVersion");
        (void)host::loadAssetCatalog(*bundle);
      }
      break;
    }
    default:
      // selka-widget --app-group-state FILE
      fuzz::writeFile(folder() / "state.json", rest);
      foundation::FileManager::defaultManager().setAppGroupContainersRoot(folder() / "groups");
      host::writeAppGroupState(folder() / "state.json", std::string(selka::kAppGroupSuiteName),
                               runtime::Instant(runtime::Duration(1'700'000'000'000'000LL)));
      break;
  }
}

}  // namespace

// Selectors: 0 hot rank, 1 daily movie and its model, 2 hitmap, 3 grant dialog, 4 podcast items,
// 5 the app-group play state, 6 Info.json and the asset catalogue, 7 --app-group-state.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int which = data[0] % 8;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::filesystem::remove_all(folder());
  std::filesystem::create_directories(folder());
  foundation::UserDefaults::resetStandardUserDefaults();
  try {
    payload(which, rest);
  } catch (const runtime::Error&) {
    // TypeError, FormatException and the runner's own errors naming the file.
  }
  return 0;
}
