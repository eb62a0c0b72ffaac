#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "NMBSelkaWidgetExtension/movie/simple_entry.hpp"
#include "platform/imagekit/image_downsampler.hpp"
#include "platform/runtime/clock.hpp"
#include "platform/widgetkit/timeline_provider.hpp"

namespace imagekit {
class ImageManager;
}

namespace selka::movie {

// The last fetched payload, in the extension's own standard suite.
inline constexpr std::string_view kDataCacheKey = "com.tavlin.nimbo.NMBSelkaWidget.dataCacheKey";
// When the loader run that fetched it started, in the app-group suite.
inline constexpr std::string_view kLastFetchDateKey =
    "com.tavlin.nimbo.NMBSelkaWidget.lastFetchDateKey";
// The sample payload of the extension's bundle, for the placeholder.
inline constexpr std::string_view kSamplePayloadName = "NMBSelkaTest";
// A cached payload is served while its fetch is at most this old and of the same day.
inline constexpr std::int64_t kCacheSeconds = 7200;
// The display scale the poster is decoded for (the provider sees no environment; the devices
// the extension runs on draw at 3).
inline constexpr double kPosterScale = 3;
// The poster box of the largest card: the large widget, filled.
inline constexpr imagekit::PixelBox kLargestPosterBox{1092, 1146, imagekit::BoxFit::fill};

// The daily-movie timeline provider. It serves the cached payload when the last fetch started
// on the same calendar day and at most 7200 s ago, else fetches (cancelling the pending fetch
// of an earlier run); it loads the poster before it hands out an entry. It keeps no state: the
// cache and the last fetch date live in the two settings suites.
class Provider final : public widgetkit::TimelineProvider<SimpleEntry> {
 public:
  using EntryCompletion = std::function<void(std::optional<SimpleEntry>)>;

  // Time comes from `clock` (none: the event loop's); images from `images` (none: the shared
  // manager, which must then outlive the provider's loads). The zone is the device's current
  // one, read at every use.
  explicit Provider(std::shared_ptr<const runtime::Clock> clock = nullptr,
                    imagekit::ImageManager* images = nullptr);

  SimpleEntry placeholder(const widgetkit::TimelineProviderContext& context) const override;
  void getSnapshot(const widgetkit::TimelineProviderContext& context,
                   widgetkit::Completion<SimpleEntry> completion) const override;
  void getTimeline(
      const widgetkit::TimelineProviderContext& context,
      widgetkit::Completion<widgetkit::Timeline<SimpleEntry>> completion) const override;

  // The cached payload, else the bundle's sample, with no images. A sample that is missing or
  // does not read is a packaging fault: throws runtime::StateError.
  SimpleEntry placeholderEntry() const;
  // The box the family's card draws the poster in: the whole widget for the medium card; for the
  // large card its cover at the most, as wide as the widget and less tall by the info row's
  // least height (a cover made lower by a longer info row shows the centred part of it). None
  // for the lock-screen card, which shows no poster.
  static std::optional<imagekit::PixelBox> posterBoxFor(
      const widgetkit::TimelineProviderContext& context);

  // Calls `completion` once, later, with a loaded entry or none; the poster is decoded to the
  // box (none: not loaded).
  void loadEntry(EntryCompletion completion,
                 std::optional<imagekit::PixelBox> posterBox = kLargestPosterBox) const;
  // The day's payload from the server, or none.
  void fetchMovie(std::function<void(std::optional<TodayMovie>)> completion) const;
  // The payload with its poster loaded (an empty map when there is none); none without payload.
  void loadPoster(std::optional<TodayMovie> movie,
                  std::function<void(std::optional<MovieModel>)> completion,
                  std::optional<imagekit::PixelBox> posterBox = kLargestPosterBox) const;

  // Whether both moments fall on one day of the device's calendar.
  static bool isSameDay(runtime::Instant a, runtime::Instant b);
  // Two hours after `now`, or the coming midnight from 22:00 on, in the device's calendar.
  static runtime::Instant reloadDate(runtime::Instant now);

 private:
  runtime::Instant now() const;
  imagekit::ImageManager& images() const;

  std::shared_ptr<const runtime::Clock> clock_;
  imagekit::ImageManager* images_;
};

}  // namespace selka::movie
