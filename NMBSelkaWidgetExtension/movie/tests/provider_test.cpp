/*
 * Runs the Provider against a fake transport and a fake clock, and checks its entries, timelines,
 * stored values and requests. A typical test seeds the cached payload and the last fetch date,
 * queues replies, starts a run and then drains the main queue, which is when the completion
 * arrives. The payload lives in the standard defaults, while the fetch date and the event list
 * live in the app group. The transport is shared by the whole process and hands out queued replies
 * in order, so a test must queue just what its run will request and count requests from a starting
 * point.
 */
#include "NMBSelkaWidgetExtension/movie/provider.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "NMBSelkaWidgetExtension/event/event_helper.hpp"
#include "NMBSelkaWidgetExtension/tests/test_support.hpp"
#include "platform/foundation/testing/fake_transport.hpp"
#include "platform/imagekit/manager/image_manager.hpp"
#include "platform/imagekit/png_coder.hpp"
#include "platform/runtime/debug_print.hpp"

namespace selka::movie {
namespace {

using foundation::testing::FakeTransport;

// 2026-05-01 00:00 in Asia/Shanghai.
constexpr std::int64_t kMay1 = 1777564800;

runtime::Instant at(std::int64_t seconds) { return runtime::Instant(runtime::seconds(seconds)); }
// A wall time of 2026-05-01 in Shanghai (a negative day goes back).
runtime::Instant shanghai(int hour, int minute, int second = 0, int day = 0) {
  // Plain addition is enough because Shanghai keeps one offset all year. For example, shanghai(23,
  // 30, 0, -1) is 23:30 on 30 April.
  return at(kMay1 + day * 86400 + hour * 3600 + minute * 60 + second);
}

// Title and poster are spliced in as they are, so they must not need JSON escaping. The text ends
// with the subject's brace and then the root's; tests that add a dialog cut off that last brace
// and append their own ending.
std::string payload(const std::string& title, const std::string& poster = "") {
  std::string text = R"({"comment":{"content":"好看")";
  if (!poster.empty()) text += R"(,"poster":")" + poster + "\"";
  return text + R"(},"today":{"date":"2026-05-01"},"subject":{"title":")" + title +
         R"(","rating":{"count":3,"value":8.6},"uri":"tavlin://nimbo.test/movie/1"}})";
}

// The size of 2 x 3 is small and easy to recognise, so a test can tell that this picture was the
// one decoded.
std::string pngBytes() {
  imagekit::Bitmap bitmap(2, 3);
  const auto bytes = imagekit::PngCoder().encode(bitmap, imagekit::ImageFormat::png, {});
  return std::string(bytes.begin(), bytes.end());
}

// One transport for the process: the shared session keeps the transport it was made with.
std::shared_ptr<FakeTransport> processTransport() {
  static const auto transport = std::make_shared<FakeTransport>();
  return transport;
}

class ProviderTest : public testing::ExtensionWorld {
 protected:
  void SetUp() override {
    ExtensionWorld::SetUp();
    // The bundle holds the sample payload that placeholders fall back on while nothing has been
    // fetched.
    foundation::Bundle::setMainBundle(foundation::Bundle::bundleWithPath(SELKA_ASSETS_DIR));
    foundation::URLTransport::setDefaultTransport(transport_);
    // The shared transport's records run on from test to test; these marks let sent() and
    // cancelled() return only what the current test caused.
    sentBefore_ = transport_->sent().size();
    cancelledBefore_ = transport_->cancelled().size();
  }

  // What this test sent and cancelled.
  std::vector<FakeTransport::Sent> sent() const {
    const auto all = transport_->sent();
    return {all.begin() + static_cast<std::ptrdiff_t>(sentBefore_), all.end()};
  }
  std::vector<foundation::URLTransport::TransferId> cancelled() const {
    const auto all = transport_->cancelled();
    return {all.begin() + static_cast<std::ptrdiff_t>(cancelledBefore_), all.end()};
  }
  void TearDown() override {
    // Lets go of what the transport still holds and drains the main queue before the base class
    // takes its part down, so a late completion does not spill into the next test.
    transport_->releaseAll();
    main_.run();
    foundation::URLTransport::setDefaultTransport(nullptr);
    ExtensionWorld::TearDown();
  }

  // A new Provider each time, so what carries over between runs is in the stores and not in the
  // object. It is a temporary that is gone before the main queue runs, and a load must still
  // complete after that.
  Provider provider() { return Provider(clock_, &images_); }

  // Stores a cached payload and, unless none, the last fetch date.
  void storeCache(const std::string& bytes, std::optional<runtime::Instant> lastFetch) {
    // The two values go to different stores: the payload to the standard defaults, the date to the
    // app group.
    foundation::UserDefaults::standardUserDefaults()->setObject(
        foundation::Data(bytes.begin(), bytes.end()), kDataCacheKey);
    if (lastFetch) {
      appGroup()->setObject(foundation::Date::fromInstant(*lastFetch), kLastFetchDateKey);
    }
  }
  std::optional<TodayMovie> storedPayload() {
    const auto data = foundation::UserDefaults::standardUserDefaults()->dataForKey(kDataCacheKey);
    // Nothing stored gives an empty optional, so a test can check for absence directly.
    if (!data) return std::nullopt;
    return TodayMovie::decode(std::string(data->begin(), data->end()));
  }
  std::optional<runtime::Instant> storedFetchDate() {
    const auto group = appGroup();
    // The group itself can be missing, as after removeContainer(), and that reads as no date.
    const auto date = group ? group->dateForKey(kLastFetchDateKey) : std::nullopt;
    return date ? date->toInstant() : std::nullopt;
  }

  // Requires the completion to come exactly once. The callback writes to locals by reference, so
  // the queue has to be drained before this returns. An empty result means that the load failed,
  // not that it is still pending.
  std::optional<SimpleEntry> load() {
    std::optional<SimpleEntry> out;
    bool called = false;
    provider().loadEntry([&](std::optional<SimpleEntry> entry) {
      EXPECT_FALSE(called) << "the loader completed twice";
      called = true;
      out = std::move(entry);
    });
    main_.run();
    EXPECT_TRUE(called) << "the loader did not complete";
    return out;
  }

  // Goes through getTimeline, so the family decides whether a poster is loaded and at what size.
  // If no timeline came, the failure is recorded and an empty one is returned, so the caller has
  // nothing null to read.
  widgetkit::Timeline<SimpleEntry> timeline(
      widgetkit::WidgetFamily family = widgetkit::WidgetFamily::systemLarge) {
    std::optional<widgetkit::Timeline<SimpleEntry>> out;
    provider().getTimeline(widgetkit::TimelineProviderContext::forFamily(family),
                           widgetkit::Completion<widgetkit::Timeline<SimpleEntry>>(
                               "timeline", [&](widgetkit::Timeline<SimpleEntry> t) { out = t; }));
    main_.run();
    EXPECT_TRUE(out);
    return out.value_or(widgetkit::Timeline<SimpleEntry>{});
  }

  std::shared_ptr<runtime::FakeClock> clock_ =
      std::make_shared<runtime::FakeClock>(shanghai(10, 0));
  // Handed to the Provider by address, so it has to outlive every run started with it.
  imagekit::ImageManager images_;
  std::shared_ptr<FakeTransport> transport_ = processTransport();
  std::size_t sentBefore_ = 0;
  std::size_t cancelledBefore_ = 0;
};

// Both conditions must hold. The title tells the sources apart: the stored payload and the reply
// carry different ones.
TEST_F(ProviderTest, ServesTheCacheOnlyOnTheSameDayAndWithinTwoHoursOfTheLastFetch) {
  struct Case {
    const char* name;
    runtime::Instant lastFetch;
    runtime::Instant now;
    bool servesCache;
  };
  // The limit is inclusive: 7200 seconds still serve the cache and 7201 do not. From 23:30 to
  // 00:10 is only 2400 seconds, but the day has changed, so it fetches. A fetch date an hour ahead
  // on the same day still serves the cache, while one on the next day does not.
  const Case cases[] = {
      {"1:59:59 later", shanghai(10, 0), shanghai(11, 59, 59), true},
      {"exactly 7200 s later", shanghai(10, 0), shanghai(12, 0, 0), true},
      {"7201 s later", shanghai(10, 0), shanghai(12, 0, 1), false},
      {"40 minutes across midnight", shanghai(23, 30, 0, -1), shanghai(0, 10), false},
      {"last fetch later today", shanghai(11, 0), shanghai(10, 0), true},
      {"last fetch tomorrow", shanghai(9, 0, 0, 1), shanghai(10, 0), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    foundation::Bundle::setMainBundle(foundation::Bundle::bundleWithPath(SELKA_ASSETS_DIR));
    // The clock is replaced and not advanced, as the cases do not follow one another in time;
    // provider() hands over whichever clock is current.
    clock_ = std::make_shared<runtime::FakeClock>(c.now);
    storeCache(payload("缓存"), c.lastFetch);
    // The transport's record is not cleared between the cases, so each one counts from here.
    const auto sentBefore = sent().size();
    // Only a fetch gets a reply: a reply left over would answer another test's request.
    if (!c.servesCache) transport_->enqueue(FakeTransport::Reply::http(200, payload("新片")));
    const auto entry = load();
    ASSERT_TRUE(entry);
    EXPECT_FALSE(entry->isPlaceholder);
    EXPECT_EQ(entry->date, c.now);
    EXPECT_EQ(entry->movieModel.movie->subject.title, c.servesCache ? "缓存" : "新片");
    EXPECT_EQ(sent().size() - sentBefore, c.servesCache ? 0u : 1u);
    // Serving the cache leaves the date alone, so the two hours run from the last real fetch and
    // repeated reads cannot stretch them.
    EXPECT_EQ(storedFetchDate(), c.servesCache ? c.lastFetch : c.now);
    // Nothing is fetched, stored or logged on the cached path.
    EXPECT_EQ(appGroup()->objectForKey(kWidgetEventListKey).has_value(), !c.servesCache);
  }
}

TEST_F(ProviderTest, FetchesWhenTheLastFetchDateOrTheCacheDoesNotRead) {
  struct Case {
    const char* name;
    std::string cache;
    bool storeDate;
    bool dateAsText;
  };
  // In the last two cases the date is half an hour old and would allow the cache, so the
  // unreadable payload alone causes the fetch.
  const Case cases[] = {
      {"no last fetch date", payload("缓存"), false, false},
      {"a last fetch date that is not a date", payload("缓存"), false, true},
      {"an undecodable cache", "{\"comment\":", true, false},
      {"a cache of another shape", "[1,2]", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    foundation::Bundle::setMainBundle(foundation::Bundle::bundleWithPath(SELKA_ASSETS_DIR));
    storeCache(c.cache, c.storeDate ? std::optional(shanghai(9, 30)) : std::nullopt);
    // Puts a value of the wrong type under the date's key; it must count as no date and not stop
    // the run.
    if (c.dateAsText) appGroup()->setObject(std::string("2026-05-01"), kLastFetchDateKey);
    transport_->enqueue(FakeTransport::Reply::http(200, payload("新片")));
    const auto entry = load();
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->movieModel.movie->subject.title, "新片");
    // The good reply overwrote the bad cache.
    ASSERT_TRUE(storedPayload());
    EXPECT_EQ(storedPayload()->subject.title, "新片");
  }
}

// The last fetch date has no place to be kept without the group, so the second run fetches again
// although the first one stored a payload.
TEST_F(ProviderTest, WithoutTheAppGroupItAlwaysFetchesAndStoresOnlyThePayload) {
  removeContainer();
  ASSERT_FALSE(appGroup());
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    // One reply for each run, as neither may be answered from the cache.
    transport_->enqueue(FakeTransport::Reply::http(200, payload("新片")));
    const auto entry = load();
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->movieModel.movie->subject.title, "新片");
  }
  EXPECT_EQ(sent().size(), 2u);
  ASSERT_TRUE(storedPayload());
}

TEST_F(ProviderTest, AFetchStoresThePayloadAndItsStartAndLogsTheEventEvenWhenThePosterFails) {
  transport_->enqueue(
      FakeTransport::Reply::http(200, payload("新片", "https://img.nimbo.test/p.png")));
  // Answers the second request, the poster's; the payload's reply was queued before it.
  transport_->enqueue(FakeTransport::Reply::http(404));
  const auto entry = load();
  ASSERT_TRUE(entry);
  // The map is present but empty, which marks a finished load without a poster; a placeholder has
  // no map at all.
  ASSERT_TRUE(entry->movieModel.imageMap);
  EXPECT_TRUE(entry->movieModel.imageMap->empty());
  EXPECT_EQ(storedFetchDate(), shanghai(10, 0));
  EXPECT_EQ(storedPayload(), *entry->movieModel.movie);
  EXPECT_EQ(appGroup()->stringArrayForKey(kWidgetEventListKey),
            (std::vector<std::string>{"widget_calendar_fetched"}));
  const auto requests = sent();
  ASSERT_EQ(requests.size(), 2u);
  // The request declares its path without a leading slash, and the URL still has one.
  EXPECT_EQ(requests[0].request.url().path(), "/api/v2/calendar/today");
  EXPECT_EQ(requests[0].request.httpMethod(), "GET");
  EXPECT_EQ(requests[1].request.url().absoluteString(), "https://img.nimbo.test/p.png");

  // The window started with that run: an hour later the cache is served, poster again.
  clock_->setNow(shanghai(11, 0));
  // Only a picture is queued. Had the payload been requested again, it would have received these
  // bytes and the load would have failed.
  transport_->enqueue(FakeTransport::Reply::http(200, pngBytes()));
  const auto cached = load();
  ASSERT_TRUE(cached);
  EXPECT_EQ(cached->date, shanghai(11, 0));
  EXPECT_EQ(cached->movieModel.movie->subject.title, "新片");
  ASSERT_TRUE(cached->movieModel.loadedPoster());
  EXPECT_EQ(cached->movieModel.loadedPoster()->width(), 2);
  // Two requests from the first run and the poster of this one. The cached path asks for the
  // poster again but not for the payload.
  EXPECT_EQ(sent().size(), 3u);
  // Still the single event of the real fetch; serving the cache adds none.
  EXPECT_EQ(appGroup()->stringArrayForKey(kWidgetEventListKey)->size(), 1u);
}

// A poster as servers send them: far more pixels than any card draws.
std::string serverPosterBytes() {
  const auto bytes =
      imagekit::PngCoder().encode(imagekit::Bitmap(1080, 1600), imagekit::ImageFormat::png, {});
  return std::string(bytes.begin(), bytes.end());
}

TEST_F(ProviderTest, ThePosterIsDecodedToTheFamilysCardAndNotLoadedForTheLockScreen) {
  struct Case {
    widgetkit::WidgetFamily family;
    bool loadsPoster;
    int width, height;
  };
  // The cards fill their box; the poster is cut to the box's shape and never made larger.
  const Case cases[] = {
      {widgetkit::WidgetFamily::systemMedium, true, 1080, 504},
      // The large card's cover at the most: the card less its info row's least height.
      {widgetkit::WidgetFamily::systemLarge, true, 1080, 834},
      {widgetkit::WidgetFamily::accessoryRectangular, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(widgetkit::toString(c.family));
    // The stored payload is half an hour old, so the only request a run can make is the one for
    // the poster.
    storeCache(payload("缓存", "https://img.nimbo.test/p.png"), shanghai(9, 30));
    const auto before = sent().size();
    // Queued only for families that load a poster, as an unused reply would be taken by a later
    // request.
    if (c.loadsPoster) transport_->enqueue(FakeTransport::Reply::http(200, serverPosterBytes()));
    const auto result = timeline(c.family);
    ASSERT_EQ(result.entries.size(), 1u);
    const auto poster = result.entries[0].movieModel.loadedPoster();
    EXPECT_EQ(sent().size() - before, c.loadsPoster ? 1u : 0u);
    // Both outcomes are checked here, so the size checks below run only when a poster is expected
    // and present.
    ASSERT_EQ(poster != nullptr, c.loadsPoster);
    if (!poster) continue;
    EXPECT_EQ(poster->width(), c.width);
    EXPECT_EQ(poster->height(), c.height);
  }
}

// The decode of a poster may take what the widget's process has left under its limit, less the
// headroom: with 9 MB left, a card-size poster (3.6 MB of pixels) is not read; the entry comes
// without it (the card shows its fallback) and the debug log says why.
TEST_F(ProviderTest, APosterTheProcessCannotReadWithinWhatItHasLeftIsLeftOutAndTheLogSaysWhy) {
  imagekit::ImageManagerOptions options;
  // 9 MB left less 8 MB of headroom gives a ceiling of 1 MB. At four bytes a pixel, 1080 x 834
  // needs 3,602,880 bytes, well above it.
  options.availableMemory = [] { return std::optional<std::uint64_t>(9u << 20); };
  options.decodeHeadroom = 8u << 20;
  // Used in place of the fixture's manager and passed by address, so it must live until the queue
  // has been drained below.
  imagekit::ImageManager tight(options);
  std::string log;
  const auto previous = runtime::setDebugPrintSink(
      [&log](std::string_view text) { log += std::string(text) + "\n"; });
  storeCache(payload("缓存", "https://img.nimbo.test/p.png"), shanghai(9, 30));
  transport_->enqueue(FakeTransport::Reply::http(200, serverPosterBytes()));
  std::optional<SimpleEntry> entry;
  // The box is given by hand because the loader is called directly; getTimeline takes it from the
  // family.
  Provider(clock_, &tight)
      .loadEntry([&](std::optional<SimpleEntry> e) { entry = std::move(e); },
                 imagekit::PixelBox{1080, 834, imagekit::BoxFit::fill});
  main_.run();
  // Put back before the first assertion: a failed ASSERT returns at once and would leave the sink
  // writing to a local that is gone.
  runtime::setDebugPrintSink(previous);
  ASSERT_TRUE(entry);
  ASSERT_TRUE(entry->movieModel.imageMap);
  EXPECT_TRUE(entry->movieModel.imageMap->empty());
  EXPECT_EQ(entry->movieModel.loadedPoster(), nullptr);
  EXPECT_NE(log.find("web image https://img.nimbo.test/p.png: not shown: PNG image of 1080 x 1600 "
                     "pixels needs"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("more than the memory ceiling of 1.0 MB"), std::string::npos) << log;
}

// An hour-old cache without a poster address needs no request at all, and the entry still counts
// as loaded.
TEST_F(ProviderTest, AFreshCacheWithoutAnImageURLGivesAnEmptyImageMap) {
  storeCache(payload("缓存"), shanghai(9, 0));
  const auto entry = load();
  ASSERT_TRUE(entry);
  EXPECT_FALSE(entry->isPlaceholder);
  ASSERT_TRUE(entry->movieModel.imageMap);
  EXPECT_TRUE(entry->movieModel.imageMap->empty());
  EXPECT_TRUE(sent().empty());
}

TEST_F(ProviderTest, AFailedFetchStoresNothingAndLeavesAnEmptyTimelineAndThePlaceholderSnapshot) {
  struct Case {
    const char* name;
    FakeTransport::Reply reply;
  };
  // The two bad statuses carry a good body, so the status alone must reject them, 199 being the
  // last value below the 2xx range. The dialog case cuts the payload's closing brace and adds a
  // dialog without its link, which makes the whole reply unreadable rather than just dropping the
  // dialog.
  const Case cases[] = {
      {"status 500", FakeTransport::Reply::http(500, payload("新片"))},
      {"status 199", FakeTransport::Reply::http(199, payload("新片"))},
      {"empty body", FakeTransport::Reply::http(200, "")},
      {"a list", FakeTransport::Reply::http(200, "[]")},
      {"not JSON", FakeTransport::Reply::http(200, "<html>")},
      {"a dialog without uri",
       FakeTransport::Reply::http(
           200,
           payload("新片").substr(0, payload("新片").size() - 1) +
               R"(,"grant_dialog":{"title":"a","subtitle":"b","action":"c","icon":"https://i.test/a.png"}})")},
      {"no connection",
       FakeTransport::Reply::failure(foundation::URLError::Code::cannotConnectToHost)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    foundation::Bundle::setMainBundle(foundation::Bundle::bundleWithPath(SELKA_ASSETS_DIR));
    // Moves on a minute for each case, so the expected reload time differs and one left from an
    // earlier case would not match.
    clock_->setNow(clock_->now() + runtime::seconds(60));
    transport_->enqueue(c.reply);
    const auto t = timeline();
    EXPECT_TRUE(t.entries.empty());
    // A failed run still asks for a reload two hours on, so the widget tries again without outside
    // help.
    EXPECT_EQ(t.policy,
              widgetkit::TimelineReloadPolicy::after(clock_->now() + runtime::seconds(7200)));
    EXPECT_FALSE(storedPayload());
    EXPECT_FALSE(storedFetchDate());
    EXPECT_FALSE(appGroup()->objectForKey(kWidgetEventListKey));

    // Queued a second time because the failed run stored nothing, so the snapshot makes a request
    // of its own.
    transport_->enqueue(c.reply);
    std::optional<SimpleEntry> snapshot;
    // Unlike a timeline, a snapshot has to deliver an entry, so a failed load ends in the
    // placeholder.
    provider().getSnapshot(
        widgetkit::TimelineProviderContext::forFamily(widgetkit::WidgetFamily::systemLarge),
        widgetkit::Completion<SimpleEntry>("snapshot", [&](SimpleEntry e) { snapshot = e; }));
    main_.run();
    ASSERT_TRUE(snapshot);
    EXPECT_TRUE(snapshot->isPlaceholder);
    EXPECT_FALSE(snapshot->movieModel.imageMap);
    // The bundle's sample.
    EXPECT_EQ(snapshot->movieModel.movie->subject.title, "山海之间");
  }
}

TEST_F(ProviderTest, APosterUnderAGrantDialogIsLoadedOnlyAtTheSizeTheBlurDrawsIt) {
  imagekit::Bitmap picture(1080, 1600);
  const auto encoded = imagekit::PngCoder().encode(picture, imagekit::ImageFormat::png, {});
  const std::string poster(encoded.begin(), encoded.end());
  const std::string plain = payload("新片", "https://img.nimbo.test/p.png");
  // Drops the root's closing brace, adds the dialog as one more member and closes the root again.
  // The two bodies differ in nothing else, so the dialog alone explains a difference in size.
  const std::string covered =
      plain.substr(0, plain.size() - 1) +
      R"(,"grant_dialog":{"title":"a","subtitle":"b","action":"c","icon":"https://i.test/a.png","uri":"tavlin://nimbo.test/login"}})";
  // Without a dialog the poster keeps its 1080 pixels of width, and the box's shape gives the
  // height: 1080 x 843 / 1092 = 833.7, so 834. Under one, 364 + 2 x 19 = 402 and 281 + 2 x 19 =
  // 319.
  const struct {
    const char* name;
    std::string body;
    int width, height;
  } cases[] = {
      // The large card's cover at the display's scale: the box of 1092 x 843 (the card less
      // its info row's least 101 points) cuts the poster's height.
      {"no dialog", plain, 1080, 834},
      // Blurred at a pixel a point, 364 x 281 points and 19 more at every edge.
      {"under a dialog", covered, 402, 319},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the payload stored by the case before; otherwise the second case would be served the
    // first one's cache and show no dialog.
    reset();
    foundation::Bundle::setMainBundle(foundation::Bundle::bundleWithPath(SELKA_ASSETS_DIR));
    transport_->enqueue(FakeTransport::Reply::http(200, c.body));
    // The payload's reply comes first and the poster's second, in the order of the requests.
    transport_->enqueue(FakeTransport::Reply::http(200, poster));
    const auto t = timeline(widgetkit::WidgetFamily::systemLarge);
    ASSERT_EQ(t.entries.size(), 1u);
    const auto& images = t.entries.front().movieModel.imageMap;
    ASSERT_TRUE(images);
    ASSERT_EQ(images->size(), 1u);
    const auto& shown = images->begin()->second;
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->width(), c.width);
    EXPECT_EQ(shown->height(), c.height);
  }
}

// The placeholder starts from the bundle's sample and takes the stored payload once there is one.
// It stays marked as a placeholder and has no image map, even right after a good load.
TEST_F(ProviderTest, ThePlaceholderCarriesTheLastFetchedPayload) {
  EXPECT_EQ(provider().placeholderEntry().movieModel.movie->subject.title, "山海之间");
  transport_->enqueue(FakeTransport::Reply::http(200, payload("新片")));
  ASSERT_TRUE(load());
  const auto placeholder = provider().placeholderEntry();
  EXPECT_TRUE(placeholder.isPlaceholder);
  EXPECT_FALSE(placeholder.movieModel.imageMap);
  EXPECT_EQ(placeholder.movieModel.movie->subject.title, "新片");
  EXPECT_EQ(placeholder.date, clock_->now());
}

TEST_F(ProviderTest, AMissingSampleIsAPackagingFault) {
  // With nothing fetched yet the sample is the only source, so its absence throws instead of
  // giving an empty card.
  setBundleInfo({});
  EXPECT_THROW(provider().placeholderEntry(), runtime::StateError);
}

TEST_F(ProviderTest, ReloadsTwoHoursOnOrAtTheComingMidnightFrom22) {
  struct Case {
    const char* zone;
    std::int64_t nowUtc;
    std::int64_t reloadUtc;
  };
  // At exactly 22:00 both rules give midnight. 23:59 tells them apart: the reload comes a minute
  // later, where two hours would give 01:59 and show the old day's movie until then.
  const Case cases[] = {
      // Shanghai: 21:59 → 23:59; 22:00 and 23:59 → midnight; 00:00 → 02:00.
      {"Asia/Shanghai", kMay1 + 21 * 3600 + 59 * 60, kMay1 + 23 * 3600 + 59 * 60},
      {"Asia/Shanghai", kMay1 + 22 * 3600, kMay1 + 86400},
      {"Asia/Shanghai", kMay1 + 23 * 3600 + 59 * 60, kMay1 + 86400},
      {"Asia/Shanghai", kMay1 + 86400, kMay1 + 86400 + 2 * 3600},
      // New York, 2026-03-08, when the clocks go from 02:00 to 03:00: two hours after 00:30
      // EST is 03:30 EDT; 22:00 EDT reloads at midnight EDT (04:00 UTC).
      {"America/New_York", 1772947800, 1772955000},
      {"America/New_York", 1773021600, 1773028800},
      // 2026-03-07 23:00 EST: midnight is still in EST (05:00 UTC).
      {"America/New_York", 1772942400, 1772946000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.nowUtc));
    // The midnight meant is that of the process's default zone; reloadDate is given only the
    // instant.
    foundation::TimeZone::setDefaultIdentifier(c.zone);
    EXPECT_EQ(Provider::reloadDate(at(c.nowUtc)), at(c.reloadUtc));
  }
  // And through the timeline, which takes it before the loader runs.
  foundation::TimeZone::setDefaultIdentifier("Asia/Shanghai");
  clock_->setNow(shanghai(22, 0));
  transport_->enqueue(FakeTransport::Reply::http(200, payload("新片")));
  const auto t = timeline();
  ASSERT_EQ(t.entries.size(), 1u);
  EXPECT_EQ(t.policy, widgetkit::TimelineReloadPolicy::after(at(kMay1 + 86400)));
}

TEST_F(ProviderTest, ANewRunCancelsThePendingRequestOfAnEarlierOne) {
  // The outer optional says whether the completion came, the inner one whether it brought an
  // entry.
  std::optional<std::optional<SimpleEntry>> first;
  std::optional<std::optional<SimpleEntry>> second;
  provider().loadEntry([&](std::optional<SimpleEntry> e) { first = std::move(e); });
  // No reply is queued, so the first request stays open; waiting for it makes sure there is
  // something to cancel when the second run starts.
  ASSERT_TRUE(transport_->waitForSent(sentBefore_ + 1));
  clock_->setNow(shanghai(10, 5));
  provider().loadEntry([&](std::optional<SimpleEntry> e) { second = std::move(e); });
  ASSERT_TRUE(transport_->waitForSent(sentBefore_ + 2));
  const auto requests = sent();
  // Answered by its id, so the reply reaches the second request and not the cancelled one.
  transport_->respond(requests[1].id, FakeTransport::Reply::http(200, payload("新片")));
  main_.run();
  ASSERT_TRUE(first);
  // The cancelled run still completes, with no entry, so its caller is not left waiting.
  EXPECT_FALSE(*first);
  ASSERT_TRUE(second);
  ASSERT_TRUE(*second);
  EXPECT_EQ((*second)->date, shanghai(10, 5));
  EXPECT_EQ(cancelled(), std::vector<foundation::URLTransport::TransferId>{requests[0].id});
  // The date and the single event both come from the second run; the cancelled one leaves no trace
  // in the stores.
  EXPECT_EQ(storedFetchDate(), shanghai(10, 5));
  EXPECT_EQ(appGroup()->stringArrayForKey(kWidgetEventListKey)->size(), 1u);
}

TEST_F(ProviderTest, SameDayFollowsTheDevicesZone) {
  // 2026-05-01 23:30 and 2026-05-02 00:30 in Shanghai are one day in UTC.
  const auto a = shanghai(23, 30);
  // The two instants are 15:30 and 16:30 UTC on 1 May, an hour apart with Shanghai's midnight
  // between them.
  const auto b = shanghai(0, 30, 0, 1);
  EXPECT_FALSE(Provider::isSameDay(a, b));
  foundation::TimeZone::setDefaultIdentifier("UTC");
  EXPECT_TRUE(Provider::isSameDay(a, b));
}

}  // namespace
}  // namespace selka::movie
