/*
 * Supplies the daily-movie widget with entries from the cached payload, the server or, for
 * placeholders, the bundled sample. Snapshot and timeline requests both go through loadEntry,
 * which checks the stored fetch date and then either decodes the cache or runs fetchMovie followed
 * by loadPoster. Both ways end in one deliver closure, but just the fetched way writes the payload
 * and its date back. Those two values live in different settings suites, and the cache is used
 * only when both can be read. Callbacks that need the provider hold their own copy of it.
 */
#include "NMBSelkaWidgetExtension/movie/provider.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "NMBSelkaWidgetExtension/movie/large_movie_view.hpp"
#include "NMBSelkaWidgetExtension/movie/subject_calendar_request.hpp"
#include "NMBSelkaWidgetExtension/request/app_group.hpp"
#include "NMBSelkaWidgetExtension/session/api_session.hpp"
#include "NMBSelkaWidgetExtension/views/nmb_container_view.hpp"
#include "NMBSelkaWidgetExtension/web_image/web_picture.hpp"
#include "platform/foundation/bundle.hpp"
#include "platform/foundation/calendar.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/imagekit/manager/image_manager.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/event_loop.hpp"
#include "platform/widgetkit/widget_family.hpp"

namespace selka::movie {
namespace {

std::optional<TodayMovie> decodeData(const std::optional<foundation::Data>& data) {
  if (!data) return std::nullopt;
  return TodayMovie::decode(
      std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
}

// None both when nothing is stored and when the stored bytes no longer decode, so callers treat a
// damaged cache like an empty one.
std::optional<TodayMovie> cachedPayload() {
  return decodeData(foundation::UserDefaults::standardUserDefaults()->dataForKey(kDataCacheKey));
}

TodayMovie samplePayload() {
  const auto bundle = foundation::Bundle::mainBundle();
  const auto path = bundle ? bundle->pathForResource(kSamplePayloadName, "json") : std::nullopt;
  if (!path) throw runtime::StateError("the extension's bundle has no NMBSelkaTest.json");
  std::ifstream in(*path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The buffer iterators do not set the stream's end-of-file flag, so reading to the end leaves
  // the stream good and this test catches a file that did not open.
  auto payload = in ? TodayMovie::decode(bytes) : std::nullopt;
  if (!payload) throw runtime::StateError("the extension's NMBSelkaTest.json is no daily movie");
  return *std::move(payload);
}

MovieModel::ImageMap imageMapOf(const std::optional<foundation::URL>& url,
                                const WebPicture& picture) {
  MovieModel::ImageMap map;
  // A failed load is left out instead of stored as a null picture, so the map holds only real
  // images and the card finds no entry and shows the fallback asset.
  if (url && picture) map.emplace(url->absoluteString(), picture);
  return map;
}

// The box for a poster that a grant dialog covers: the card is drawn only blurred, at one pixel
// a point, so a box of the display's scale would hold some nine times the pixels ever drawn.
imagekit::PixelBox coveredPosterBox(const imagekit::PixelBox& box) {
  // Dividing by the scale turns the pixel box back into points: 1092 by 1146 becomes 364 by 382.
  // The result is rounded up and kept at 1 or more, so the box is never empty.
  const auto covered = coveredContentPixels({box.width / kPosterScale, box.height / kPosterScale});
  return {std::max(1, static_cast<int>(std::ceil(covered.width))),
          std::max(1, static_cast<int>(std::ceil(covered.height))), box.fit};
}

// Loads the payload's poster to the box and completes (on the main queue) with the model; with
// no box the model comes without images, straight away.
void loadPosterOf(imagekit::ImageManager& images, TodayMovie movie,
                  std::optional<imagekit::PixelBox> box,
                  std::function<void(MovieModel)> completion) {
  // Taken before the movie is moved into shared ownership below; the same URL later serves as the
  // key of the image map.
  const auto url = movie.imageURL();
  if (box && movie.grantDialog) box = coveredPosterBox(*box);
  if (!box) {
    completion(MovieModel{.movie = std::make_shared<const TodayMovie>(std::move(movie)),
                          .imageMap = MovieModel::ImageMap{}});
    return;
  }
  // The callback holds the payload through a shared pointer, so copying the callback does not copy
  // the payload's texts.
  loadWebPicture(images,
                 url ? std::optional<std::string_view>(url->absoluteString()) : std::nullopt, *box,
                 [completion, movie = std::make_shared<const TodayMovie>(std::move(movie)),
                  url](WebPicture picture) {
                   completion(MovieModel{.movie = movie, .imageMap = imageMapOf(url, picture)});
                 });
}

}  // namespace

Provider::Provider(std::shared_ptr<const runtime::Clock> clock, imagekit::ImageManager* images)
    : clock_(std::move(clock)), images_(images) {}

runtime::Instant Provider::now() const {
  return clock_ ? clock_->now() : runtime::EventLoop::current().now();
}

imagekit::ImageManager& Provider::images() const {
  return images_ != nullptr ? *images_ : imagekit::ImageManager::shared();
}

SimpleEntry Provider::placeholder(const widgetkit::TimelineProviderContext&) const {
  return placeholderEntry();
}

// For a large widget of 364 by 382 points the info row takes 101, which leaves 281, so the box is
// 1092 by 843 pixels. Families other than medium and accessory are sized as large, matching the
// fallback in ContentView. The lower limit of 1 keeps the height positive for a very small display
// size.
std::optional<imagekit::PixelBox> Provider::posterBoxFor(
    const widgetkit::TimelineProviderContext& context) {
  if (widgetkit::isAccessoryFamily(context.family)) return std::nullopt;
  const auto pixels = [](double points) {
    return std::max(1, static_cast<int>(std::ceil(points * kPosterScale)));
  };
  double height = context.displaySize.height;
  if (context.family != widgetkit::WidgetFamily::systemMedium) {
    height = std::max(height - kLargeInfoRowLeastHeight, 1.0);
  }
  return imagekit::PixelBox{pixels(context.displaySize.width), pixels(height),
                            imagekit::BoxFit::fill};
}

void Provider::getSnapshot(const widgetkit::TimelineProviderContext& context,
                           widgetkit::Completion<SimpleEntry> completion) const {
  // The placeholder is made only when it is needed, from the stores as they are then.
  auto self = std::make_shared<const Provider>(*this);
  // The callback may run after this call has returned, so it keeps a copy of the provider for the
  // placeholder it may still have to make.
  loadEntry(
      [self, completion](std::optional<SimpleEntry> entry) {
        completion(entry ? *std::move(entry) : self->placeholderEntry());
      },
      posterBoxFor(context));
}

void Provider::getTimeline(
    const widgetkit::TimelineProviderContext& context,
    widgetkit::Completion<widgetkit::Timeline<SimpleEntry>> completion) const {
  // Fixed before loading starts, so a slow reply does not push the next reload back.
  const auto policy = widgetkit::TimelineReloadPolicy::after(reloadDate(now()));
  loadEntry(
      [completion, policy](std::optional<SimpleEntry> entry) {
        widgetkit::Timeline<SimpleEntry> timeline;
        // A failed load hands over a timeline without entries but with the same reload policy, so
        // another attempt is still asked for.
        if (entry) timeline.entries.push_back(*std::move(entry));
        timeline.policy = policy;
        completion(std::move(timeline));
      },
      posterBoxFor(context));
}

SimpleEntry Provider::placeholderEntry() const {
  auto payload = cachedPayload();
  if (!payload) payload = samplePayload();
  // A map that is absent, and not merely empty, makes posterImage fall back to the bundled asset
  // without a lookup.
  return SimpleEntry{
      .date = now(),
      .movieModel = MovieModel{.movie = std::make_shared<const TodayMovie>(*std::move(payload)),
                               .imageMap = std::nullopt},
      .isPlaceholder = true};
}

bool Provider::isSameDay(runtime::Instant a, runtime::Instant b) {
  const auto calendar = foundation::Calendar::current();
  const auto first = calendar.components(a);
  const auto second = calendar.components(b);
  return first.year == second.year && first.month == second.month && first.day == second.day;
}

runtime::Instant Provider::reloadDate(runtime::Instant now) {
  const auto calendar = foundation::Calendar::current();
  const auto hour = calendar.components(now).hour;
  // Minutes are not looked at: from 22:00 the coming midnight, before it two hours on.
  if (24 - hour < 3) return calendar.dateByAddingDays(1, calendar.startOfDay(now));
  // At 21:59 the test above compares 24 - 21 = 3, which is not below 3, so the reload falls at
  // 23:59. At 22:00 it compares 2 and the midnight branch is taken.
  return now + runtime::seconds(2 * 3600);
}

void Provider::loadEntry(EntryCompletion completion,
                         std::optional<imagekit::PixelBox> posterBox) const {
  // One start time serves the whole run: it becomes the entry's date and, after a fetch, the
  // stored fetch date. The cache's age therefore includes the time the request and the poster
  // took.
  const auto start = now();
  auto deliver = [completion, start](std::optional<MovieModel> model, bool store) {
    if (!model) {
      completion(std::nullopt);
      return;
    }
    // Set only for fetched payloads. Storing on the cached way too would renew the fetch date at
    // each run, and the old payload could stay fresh for the rest of the day.
    if (store) {
      // Stored only when the payload encodes; the entry goes out either way.
      if (const auto bytes = model->movie->encode()) {
        foundation::UserDefaults::standardUserDefaults()->setObject(
            foundation::Data(bytes->begin(), bytes->end()), kDataCacheKey);
        // The date is written after the payload and only if that was encoded, so a payload that
        // fails to encode does not mark the older cached one as fresh.
        if (const auto group = foundation::UserDefaults::initWithSuiteName(kAppGroupSuiteName)) {
          group->setObject(foundation::Date::fromInstant(start), kLastFetchDateKey);
        }
      }
    }
    completion(SimpleEntry{.date = start, .movieModel = *std::move(model), .isPlaceholder = false});
  };

  if (const auto group = foundation::UserDefaults::initWithSuiteName(kAppGroupSuiteName)) {
    const auto stored = group->dateForKey(kLastFetchDateKey);
    const auto lastFetch = stored ? stored->toInstant() : std::nullopt;
    if (lastFetch) {
      const auto check = now();
      // A last fetch in the future counts as fresh while it falls on the same day.
      const bool fresh =
          isSameDay(check, *lastFetch) && check - *lastFetch <= runtime::seconds(kCacheSeconds);
      // Both conditions are needed: a fetch at 23:30 is one hour old at 00:30 but belongs to
      // yesterday's film, and one at 08:00 expires after 10:00 on its own day.
      if (fresh) {
        // If the cached payload is missing or does not decode, control falls through to the fetch
        // despite the fresh date.
        if (auto cached = cachedPayload()) {
          loadPosterOf(images(), *std::move(cached), posterBox,
                       [deliver](MovieModel model) { deliver(std::move(model), false); });
          return;
        }
      }
    }
  }

  auto self = std::make_shared<const Provider>(*this);
  // The poster is requested only once the payload has arrived, because its URL and any grant
  // dialog, which shrinks the box, come from it. The copy in self supplies the image manager at
  // that point.
  fetchMovie([self, deliver, posterBox](std::optional<TodayMovie> movie) {
    self->loadPoster(
        std::move(movie),
        [deliver](std::optional<MovieModel> model) { deliver(std::move(model), true); }, posterBox);
  });
}

void Provider::fetchMovie(std::function<void(std::optional<TodayMovie>)> completion) const {
  // Cancelling has to come before sending, or it would end the new request as well. The session is
  // shared, so this reaches requests begun by other provider copies.
  auto& session = APISession::shared().session();
  // At most one daily-movie request in flight: a newer run ends the pending one of an older.
  session.cancelRequests<SubjectCalendarRequest>();
  session.send(
      SubjectCalendarRequest(),
      [completion](foundation::Result<TodayMovie> result) {
        handleCalendarReply<TodayMovie>(result, completion);
      },
      foundation::DispatchQueue::main());
}

void Provider::loadPoster(std::optional<TodayMovie> movie,
                          std::function<void(std::optional<MovieModel>)> completion,
                          std::optional<imagekit::PixelBox> posterBox) const {
  // A failed fetch passes through as none, which deliver reports without touching the cache or the
  // fetch date.
  if (!movie) {
    completion(std::nullopt);
    return;
  }
  loadPosterOf(images(), *std::move(movie), posterBox,
               [completion](MovieModel model) { completion(std::move(model)); });
}

}  // namespace selka::movie
