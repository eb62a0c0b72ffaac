/*
 * Checks the podcast widgets from the stored app-group keys to the drawn pixels. One fixture
 * writes playlist, state, rate and token into a suite in a temporary directory and reads them back
 * through PlaylistProvider. The other shows entry views in a widget tester whose environment
 * records the intents of tapped buttons and the links opened, and measures rows, covers and texts.
 * Some tests change state shared by the whole process, such as the text engine, the main bundle,
 * the time zone or the image cache, and put it back or clear it afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "NMBSelkaWidgetExtension/bundle/extension_main.hpp"
#include "NMBSelkaWidgetExtension/podcast/player_widget.hpp"
#include "NMBSelkaWidgetExtension/podcast/playlist_provider.hpp"
#include "NMBSelkaWidgetExtension/podcast/playlist_widget.hpp"
#include "NMBSelkaWidgetExtension/request/app_group.hpp"
#include "NMBSelkaWidgetExtension/tests/widget_picture.hpp"
#include "NMBSelkaWidgetExtension/web_image/image_cache.hpp"
#include "platform/appintents/intent_performer.hpp"
#include "platform/foundation/bundle.hpp"
#include "platform/foundation/calendar.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/network_settings.hpp"
#include "platform/foundation/testing/loopback_https_server.hpp"
#include "platform/foundation/testing/main_queue_loop.hpp"
#include "platform/foundation/testing/test_certificate_authority.hpp"
#include "platform/foundation/time_zone.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/imagekit/image_coders_manager.hpp"
#include "platform/runtime/testing/fake_loop.hpp"
#include "platform/runtime/testing/temp_dir.hpp"
#include "platform/ui/foundation/debug_checks.hpp"
#include "platform/ui/rendering/render_paragraph.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/text/text_engine.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/text.hpp"
#include "platform/ui_raster/app_fonts.hpp"
#include "platform/ui_raster/pango_text_engine.hpp"
#include "platform/viewkit/asset_catalog.hpp"
#include "platform/viewkit/tests/view_test_support.hpp"
#include "platform/viewkit/view_renderer.hpp"
#include "platform/widgetkit/widget_configuration.hpp"
#include "platform/widgetkit/widget_family.hpp"

namespace selka {
namespace {

using appintents::IntentInvocation;
using appintents::IntentParameterValue;
using viewkit::AnyView;

// One episode as JSON, an hour long and not yet played, so its status text is "1小时" while it is
// stopped. The id goes into the title and both URLs, which lets a test tell the rows apart: "e1"
// gives the title "第e1集".
std::string item(const std::string& id) {
  return R"({"id":")" + id + R"(","title":"第)" + id +
         R"(集","duration":3600,"url":"https://a.test/)" + id +
         R"(.mp3","coverURL":"https://img.test/)" + id + R"(.jpg","lastPlayedPos":0})";
}

// The provider takes the playlist only as stored bytes; the same JSON stored as a string counts as
// no playlist, which the "not bytes" case checks.
foundation::Data bytes(const std::string& text) {
  return foundation::Data(text.begin(), text.end());
}

// Gives each test an app-group suite of its own in a temporary directory. The container root and
// the default time zone belong to the whole process, so they are set before each test and reset
// after it.
class PlaylistProviderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    foundation::FileManager::defaultManager().setAppGroupContainersRoot(groups_.path());
    // The suite's directory has to exist for the suite to open; one test below removes it to get
    // the failing case.
    std::filesystem::create_directories(groups_.path() / std::string(kAppGroupSuiteName));
    foundation::TimeZone::setDefaultIdentifier("Asia/Shanghai");
  }
  void TearDown() override {
    // Runs before the members are destroyed, so the root stops pointing at the temporary directory
    // while that still exists.
    foundation::FileManager::defaultManager().setAppGroupContainersRoot(std::nullopt);
    foundation::TimeZone::setDefaultIdentifier(std::nullopt);
  }
  std::shared_ptr<foundation::UserDefaults> suite() {
    return foundation::UserDefaults::initWithSuiteName(kAppGroupSuiteName);
  }
  // The table tests reuse one suite for all their cases, so a key left from the previous case
  // would leak into the next. A key that a new test starts to write has to be added here as well.
  void clear() {
    for (auto key : {kPodcastPlaylistKey, kPodcastPlayStateKey, kPodcastRateValueKey,
                     kPodcastLastPosUpdateAtKey, kAccessTokenKey}) {
      suite()->removeObjectForKey(key);
    }
  }

  runtime::testing::TempDir groups_;
  foundation::testing::MainQueueLoop main_;
};

TEST_F(PlaylistProviderTest, EntryFromTheAppGroupKeys) {
  using foundation::PropertyValue;
  const auto three = "[" + item("a") + "," + item("b") + "," + item("c") + "]";
  struct Case {
    const char* name;
    std::optional<PropertyValue> playlist;
    std::optional<PropertyValue> playState;
    std::optional<PropertyValue> token;
    std::size_t items;
    AudioPlayState first;
    bool login;
  };
  // The login flag follows the presence of the token alone, whatever the list holds. The stored
  // state goes to the first item only, and an unknown number (5) or a value of another kind (the
  // text "2") means stop. One item that cannot be decoded empties the list, and the stored state
  // then has nothing to apply to.
  const Case cases[] = {
      {"no state, a token", std::nullopt, std::nullopt, PropertyValue("t"), 0, AudioPlayState::stop,
       true},
      {"nothing at all", std::nullopt, PropertyValue(std::int64_t{2}), std::nullopt, 0,
       AudioPlayState::stop, false},
      {"empty token still signs in", std::nullopt, std::nullopt, PropertyValue(""), 0,
       AudioPlayState::stop, true},
      {"empty list, state ignored", PropertyValue(bytes("[]")), PropertyValue(std::int64_t{2}),
       std::nullopt, 0, AudioPlayState::stop, false},
      {"one item", PropertyValue(bytes("[" + item("a") + "]")), std::nullopt, std::nullopt, 1,
       AudioPlayState::stop, false},
      {"three, preparing", PropertyValue(bytes(three)), PropertyValue(std::int64_t{1}),
       PropertyValue("t"), 3, AudioPlayState::preparing, true},
      {"three, playing", PropertyValue(bytes(three)), PropertyValue(std::int64_t{2}), std::nullopt,
       3, AudioPlayState::playing, false},
      {"three, state 5", PropertyValue(bytes(three)), PropertyValue(std::int64_t{5}), std::nullopt,
       3, AudioPlayState::stop, false},
      {"state of another kind", PropertyValue(bytes(three)), PropertyValue("2"), std::nullopt, 3,
       AudioPlayState::stop, false},
      {"one bad item empties the list",
       PropertyValue(bytes("[" + item("a") + R"(,{"id":"b","title":"t"}])")),
       PropertyValue(std::int64_t{2}), std::nullopt, 0, AudioPlayState::stop, false},
      {"not JSON", PropertyValue(bytes("[{")), std::nullopt, std::nullopt, 0, AudioPlayState::stop,
       false},
      {"not bytes", PropertyValue(three), std::nullopt, std::nullopt, 0, AudioPlayState::stop,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clear();
    if (c.playlist) {
      // Asserted because a write that failed would look just like a missing key, and a case that
      // expects an empty list would pass for the wrong reason.
      ASSERT_TRUE(suite()->setObject(*c.playlist, kPodcastPlaylistKey));
    }
    if (c.playState) {
      ASSERT_TRUE(suite()->setObject(*c.playState, kPodcastPlayStateKey));
    }
    if (c.token) {
      ASSERT_TRUE(suite()->setObject(*c.token, kAccessTokenKey));
    }
    const auto entry = PlaylistProvider::makeEntry();
    ASSERT_EQ(entry.items.size(), c.items);
    EXPECT_EQ(entry.isLogin, c.login);
    EXPECT_FALSE(entry.isPlaceholder);
    // The entry must take its date from the loop's clock, which is what makes an exact comparison
    // possible.
    EXPECT_EQ(entry.date, main_.loop().now());
    EXPECT_EQ(entry.rateValue, 1.0F);
    if (!entry.items.empty()) {
      EXPECT_EQ(entry.items[0].playState, c.first);
      // Only the current episode takes the stored state; the rows after it stay stopped even while
      // it plays.
      for (std::size_t i = 1; i < entry.items.size(); ++i) {
        EXPECT_EQ(entry.items[i].playState, AudioPlayState::stop);
      }
    }
  }
}

TEST_F(PlaylistProviderTest, RateAndPositionTimeFallBackUnlessUsable) {
  using foundation::PropertyValue;
  const runtime::Instant stored(runtime::seconds(1777600000));
  struct Case {
    const char* name;
    std::optional<PropertyValue> rate;
    std::optional<PropertyValue> updatedAt;
    float expectedRate;
    bool storedDate;
  };
  // The rate may be stored as a double or an integer, but must be above zero and fit a float: 0,
  // -2 and 1e300 all give 1.0. The position time counts only when stored as a date; the same
  // moment as a double, an integer or a text is passed over for the current time.
  const Case cases[] = {
      {"none", std::nullopt, std::nullopt, 1.0F, false},
      {"1.5 and a date", PropertyValue(1.5), PropertyValue(foundation::Date::fromInstant(stored)),
       1.5F, true},
      {"0", PropertyValue(0.0), PropertyValue(1777600000.0), 1.0F, false},
      {"negative", PropertyValue(-2.0), PropertyValue("2026-05-01"), 1.0F, false},
      {"integer 2", PropertyValue(std::int64_t{2}), PropertyValue(std::int64_t{1777600000}), 2.0F,
       false},
      {"too large for a float", PropertyValue(1e300), std::nullopt, 1.0F, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clear();
    if (c.rate) {
      ASSERT_TRUE(suite()->setObject(*c.rate, kPodcastRateValueKey));
    }
    if (c.updatedAt) {
      ASSERT_TRUE(suite()->setObject(*c.updatedAt, kPodcastLastPosUpdateAtKey));
    }
    const auto entry = PlaylistProvider::makeEntry();
    EXPECT_EQ(entry.rateValue, c.expectedRate);
    EXPECT_EQ(entry.lastPosUpdateAt, c.storedDate ? stored : main_.loop().now());
  }
}

TEST_F(PlaylistProviderTest, AnUnopenableSuiteGivesAnEmptySignedOutEntry) {
  // Undoes what SetUp created, so the suite cannot be opened. The provider must still return an
  // entry, not fail.
  std::filesystem::remove_all(groups_.path() / std::string(kAppGroupSuiteName));
  const auto entry = PlaylistProvider::makeEntry();
  EXPECT_TRUE(entry.items.empty());
  EXPECT_FALSE(entry.isLogin);
}

TEST_F(PlaylistProviderTest, TimelinesHoldOneLiveEntryAndNeverReload) {
  suite()->setObject(foundation::PropertyValue(bytes("[" + item("a") + "]")), kPodcastPlaylistKey);
  const PlaylistProvider provider;
  const auto context =
      widgetkit::TimelineProviderContext::forFamily(widgetkit::WidgetFamily::systemLarge);
  std::optional<widgetkit::Timeline<PlaylistEntry>> timeline;
  std::optional<PlaylistEntry> snapshot;
  // Both results arrive through completions, so they are kept in optionals: a completion that is
  // not called leaves its optional empty and fails an assertion below.
  provider.getTimeline(context, widgetkit::Completion<widgetkit::Timeline<PlaylistEntry>>(
                                    "timeline", [&](auto t) { timeline = std::move(t); }));
  provider.getSnapshot(context, widgetkit::Completion<PlaylistEntry>(
                                    "snapshot", [&](auto e) { snapshot = std::move(e); }));
  // Nothing is checked until the main queue has run, since the completions may be delivered on it.
  main_.run();
  ASSERT_TRUE(timeline);
  ASSERT_EQ(timeline->entries.size(), 1u);
  EXPECT_EQ(timeline->policy, widgetkit::TimelineReloadPolicy::never());
  EXPECT_EQ(timeline->entries[0].items.size(), 1u);
  ASSERT_TRUE(snapshot);
  // The snapshot holds the stored episode, not the made-up ones of the placeholder.
  EXPECT_FALSE(snapshot->isPlaceholder);
  EXPECT_EQ(snapshot->items.size(), 1u);

  const auto placeholder = provider.placeholder(context);
  EXPECT_TRUE(placeholder.isPlaceholder);
  EXPECT_TRUE(placeholder.isLogin);
  // The count is asserted because the loop below indexes five items without a further check.
  ASSERT_EQ(placeholder.items.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(placeholder.items[i].id, std::to_string(i));
    EXPECT_EQ(placeholder.items[i].title, "哈哈哈哈哈哈哈哈哈哈");
    EXPECT_DOUBLE_EQ(placeholder.items[i].duration, 3600);
    EXPECT_DOUBLE_EQ(placeholder.items[i].lastPlayedPos, 0);
  }
}

// Each asset a bitmap of its own, so a test can find the image that names it.
std::shared_ptr<viewkit::AssetCatalog> testAssets() {
  auto catalog = std::make_shared<viewkit::AssetCatalog>();
  for (const char* name :
       {"button_play", "button_pause", "button_15s", "button_30s", "ic_play_widget",
        "ic_pause_widget", "label_onair", "kelo_pause", "bg_radio", "bg_radio_lcd",
        "bg_loudspeaker", "bg_tavmao_widget", "bg_headphone"}) {
    // A name that the views use and the tests look up has to be in this list, because imageNamed
    // dereferences the catalog's answer without a check.
    catalog->add(name, {std::make_shared<const ui::Bitmap>(
                            30, 30, std::vector<std::uint8_t>(30 * 30 * 4, 0xFF)),
                        3});
  }
  return catalog;
}

// Finds the widget drawing an asset by comparing the bitmap object itself. The test assets all
// have the same size and the same pixels, so comparing contents could not tell a play button from
// a pause button.
ui::testing::Finder imageNamed(const viewkit::AssetCatalog& catalog, const std::string& name) {
  const auto bitmap = catalog.image(name)->bitmap;
  return ui::testing::find::byWidgetPredicate([bitmap](const ui::Widget& w) {
    const auto* raw = dynamic_cast<const ui::RawImage*>(&w);
    return raw && raw->image == bitmap;
  });
}

// Shows the entry views in a widget tester with recorded effects. Tapping a button adds an intent
// to performer_, tapping a link adds its address to opened_; both keep growing during a test
// unless it replaces or clears them.
class PodcastViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    foundation::TimeZone::setDefaultIdentifier("Asia/Shanghai");
    environment_.assets = assets_;
    environment_.intentPerformer = performer_;
    environment_.openURL = [this](const foundation::URL& url) {
      opened_.push_back(url.absoluteString());
    };
  }
  void TearDown() override { foundation::TimeZone::setDefaultIdentifier(std::nullopt); }

  // Builds an entry whose position was updated at the tester's current time, so a live timer
  // starts out at exactly the stored position. Rate and placeholder flag keep their defaults.
  PlaylistEntry entryWith(std::vector<AudioItem> items, AudioPlayState first, bool login) {
    PlaylistEntry entry{.date = tester_.loop().now(),
                        .items = std::move(items),
                        .lastPosUpdateAt = tester_.loop().now(),
                        .isLogin = login};
    // An empty list has no current episode, so the state passed in is dropped.
    if (!entry.items.empty()) entry.items[0].playState = first;
    return entry;
  }
  std::vector<AudioItem> episodes(std::size_t n) {
    std::string json = "[";
    // The comma goes before each element but the first, so zero episodes give "[]", which decodes
    // to an empty list. The ids run from e0 upwards.
    for (std::size_t i = 0; i < n; ++i) json += (i ? "," : "") + item("e" + std::to_string(i));
    return AudioItem::listFromJson(runtime::json::decode(json + "]"));
  }
  void show(const viewkit::AnyView& view, ui::Size size) {
    viewkit::testing::showView(tester_, view, size, environment_);
  }
  // Taps the images in the given order and returns what the performer has recorded since it was
  // made, not just these taps. A test that calls it for several cases needs a new performer for
  // each.
  std::vector<IntentInvocation> tapButtons(const std::vector<std::string>& names) {
    for (const auto& name : names) {
      tester_.tap(imageNamed(*assets_, name));
      tester_.pump();
    }
    return performer_->invocations();
  }
  // The record expected from a tapped button. It mirrors PodcastPlayerIntent::parameters(): the id
  // first, with an empty value when there is no episode, then the action's number.
  static IntentInvocation invocation(std::optional<std::string> id, std::int64_t action) {
    IntentParameterValue audio{"audioID", std::monostate{}};
    if (id) audio.value = *id;
    return {"PodcastPlayerIntent", {audio, {"action", action}}};
  }

  ui::testing::WidgetTester tester_;
  std::shared_ptr<viewkit::AssetCatalog> assets_ = testAssets();
  std::shared_ptr<appintents::RecordingIntentPerformer> performer_ =
      std::make_shared<appintents::RecordingIntentPerformer>();
  std::vector<std::string> opened_;
  viewkit::EnvironmentValues environment_;
};

TEST_F(PodcastViewsTest, RadioButtonsCarryTheIntentForTheCurrentEpisode) {
  const ui::Size medium = widgetkit::widgetSize(widgetkit::WidgetFamily::systemMedium);
  struct Case {
    const char* name;
    std::size_t items;
    AudioPlayState state;
    bool login;
    const char* playImage;
    std::int64_t playAction;
    const char* lcdLine;
    const char* link;
  };
  // A preparing episode already shows the pause button and sends action 1. With an empty list the
  // play button stays, and the LCD line and its link depend on the login: sign-in when signed out,
  // the discover tab when signed in.
  const Case cases[] = {
      {"stopped", 2, AudioPlayState::stop, true, "button_play", 0, "第e0集",
       "tavlin://nimbo.test/audio_player?source=home_podcast_widget#podcast"},
      {"preparing", 1, AudioPlayState::preparing, false, "button_pause", 1, "第e0集",
       "tavlin://nimbo.test/audio_player?source=home_podcast_widget#podcast"},
      {"empty, signed out", 0, AudioPlayState::stop, false, "button_play", 0, "登录栗坊",
       "tavlin://nimbo.test/accounts/login?source=home_podcast_widget"},
      {"empty, signed in", 0, AudioPlayState::stop, true, "button_play", 0, "去发现更多播客内容",
       "tavlin://nimbo.test/podcast_mine?source=home_podcast_widget#tab=discover"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    performer_ = std::make_shared<appintents::RecordingIntentPerformer>();
    // The environment holds its own pointer to the performer, so replacing the member alone would
    // leave the buttons reporting to the old one.
    environment_.intentPerformer = performer_;
    opened_.clear();
    const auto entry = entryWith(episodes(c.items), c.state, c.login);
    show(PlayerWidgetEntryView(entry, false), medium);
    // Without an episode the buttons still send their intents, only with no id.
    const std::optional<std::string> id = c.items ? std::optional<std::string>("e0") : std::nullopt;
    // The 15-second button sends action 3, backward, and the 30-second button action 2, forward.
    EXPECT_EQ(tapButtons({c.playImage, "button_15s", "button_30s"}),
              (std::vector<IntentInvocation>{invocation(id, c.playAction), invocation(id, 3),
                                             invocation(id, 2)}));
    EXPECT_EQ(ui::testing::find::text(c.lcdLine).count(), 1u);
    tester_.tap(ui::testing::find::text(c.lcdLine));
    EXPECT_EQ(opened_, std::vector<std::string>{c.link});
    // The address opened by the tap and the one computed from the entry must agree, so a change to
    // only one of them shows up here.
    EXPECT_EQ(PlayerWidgetEntryView::tapURL(entry).absoluteString(), c.link);
    // The on-air badge shows only while the episode is preparing or playing.
    EXPECT_EQ(imageNamed(*assets_, "label_onair").count(),
              c.state == AudioPlayState::stop ? 0u : 1u);
    EXPECT_TRUE(tester_.takeErrors().empty());
  }
}

TEST_F(PodcastViewsTest, RadioStatusLineAndTheSpecialEditionsCorner) {
  const ui::Size medium = widgetkit::widgetSize(widgetkit::WidgetFamily::systemMedium);
  auto items = episodes(1);
  items[0].duration = 1800;
  items[0].lastPlayedPos = 600;
  // 1800 less 600 leaves 1200 seconds, so 20 minutes. The texts of this line end in a no-break
  // space.
  EXPECT_EQ(playerStatusText(items[0], 1.0F), "剩余20分钟\u00A0");
  items[0].playState = AudioPlayState::playing;
  EXPECT_EQ(playerStatusText(items[0], 1.5F), "正在播放\u00A0");
  // No text at rate 1, because the live timer takes the place of the line.
  EXPECT_EQ(playerStatusText(items[0], 1.0F), std::nullopt);
  // A position without whole seconds has no timer: the playing text stands in.
  items[0].lastPlayedPos = std::numeric_limits<double>::infinity();
  EXPECT_EQ(playerStatusText(items[0], 1.0F), "正在播放\u00A0");

  // Stopped: the mascot sleeps; playing at rate 1: the live timer from 83 s before the update.
  auto entry = entryWith(episodes(1), AudioPlayState::stop, true);
  show(PlayerWidgetEntryView(entry, true), medium);
  EXPECT_EQ(imageNamed(*assets_, "kelo_pause").count(), 1u);
  entry = entryWith(episodes(1), AudioPlayState::playing, true);
  // 83.9 is cut to 83 whole seconds, and the update lies 10 seconds back, so the timer reads 93
  // seconds, "1:33", as checked below.
  entry.items[0].lastPlayedPos = 83.9;
  entry.lastPosUpdateAt = tester_.loop().now() - runtime::seconds(10);
  show(PlayerWidgetEntryView(entry, true), medium);
  EXPECT_EQ(imageNamed(*assets_, "kelo_pause").count(), 0u);
  EXPECT_EQ(ui::testing::find::text("1:33").count(), 1u);
  EXPECT_TRUE(tester_.takeErrors().empty());
}

TEST_F(PodcastViewsTest, PlaylistRowsAndTheEmptyState) {
  const ui::Size large = widgetkit::widgetSize(widgetkit::WidgetFamily::systemLarge);
  // Signed out with an empty list: the sign-in prompt.
  show(PlaylistWidgetEntryView(entryWith({}, AudioPlayState::stop, false)), large);
  ASSERT_EQ(ui::testing::find::text("登录栗坊").count(), 1u);
  tester_.tap(ui::testing::find::text("登录栗坊"));
  show(PlaylistWidgetEntryView(entryWith({}, AudioPlayState::stop, true)), large);
  ASSERT_EQ(ui::testing::find::text("去发现更多播客内容").count(), 1u);
  tester_.tap(ui::testing::find::text("去发现更多播客内容"));
  // Both taps are compared together: the list was not cleared between the two prompts, so the
  // order matters too.
  EXPECT_EQ(opened_,
            (std::vector<std::string>{
                "tavlin://nimbo.test/accounts/login?source=home_podcast_widget",
                "tavlin://nimbo.test/podcast_mine?source=home_podcast_widget#tab=discover"}));

  // Signed out with items: the rows; the first plays at 1.0 with its live timer.
  opened_.clear();
  auto entry = entryWith(episodes(3), AudioPlayState::playing, false);
  // The timer shows 125 whole seconds, "2:05", since the update time equals the current time.
  entry.items[0].lastPlayedPos = 125.9;
  show(PlaylistWidgetEntryView(entry), large);
  EXPECT_EQ(ui::testing::find::text("登录栗坊").count(), 0u);
  EXPECT_EQ(ui::testing::find::text("2:05").count(), 1u);
  // The two rows that are not playing show their full length, as their position is zero.
  EXPECT_EQ(ui::testing::find::text("1小时").count(), 2u);
  EXPECT_EQ(imageNamed(*assets_, "ic_pause_widget").count(), 1u);
  EXPECT_EQ(imageNamed(*assets_, "ic_play_widget").count(), 2u);
  tester_.tap(imageNamed(*assets_, "ic_pause_widget"));
  // The first row has the pause image, so index 1 among the play images is the third row, e2.
  tester_.tap(imageNamed(*assets_, "ic_play_widget").at(1));
  tester_.pump();
  EXPECT_EQ(performer_->invocations(),
            (std::vector<IntentInvocation>{invocation("e0", 1), invocation("e2", 0)}));
  // The episode has no cover link of its own, so tapping its text opens the bare app link with the
  // source item.
  tester_.tap(ui::testing::find::text("第e1集"));
  tester_.tap(ui::testing::find::text("播放列表"));
  EXPECT_EQ(opened_, (std::vector<std::string>{
                         "tavlin://nimbo.test?source=home_podcast_widget",
                         "tavlin://nimbo.test/audio_player?isPlaylistMode=true&source=home_podcast_"
                         "widget#podcast"}));

  // At another rate the current row says it is playing.
  entry.rateValue = 1.5F;
  show(PlaylistWidgetEntryView(entry), large);
  EXPECT_EQ(ui::testing::find::text("正在播放").count(), 1u);
  EXPECT_TRUE(tester_.takeErrors().empty());
}

TEST_F(PodcastViewsTest, ALongPlaylistLoadsCoversOnlyForTheRowsItDraws) {
  runtime::testing::TempDir dir;
  const auto ca = foundation::testing::TestCertificateAuthority::create(dir.path());
  foundation::testing::LoopbackHttpsServer server(
      ca, [](const foundation::testing::LoopbackHttpsServer::Received&) {
        const auto png = imagekit::ImageCodersManager::shared().encode(imagekit::Bitmap(60, 60),
                                                                       imagekit::ImageFormat::png);
        return foundation::testing::LoopbackHttpsServer::Reply{
            200, std::string(png.begin(), png.end()), "image/png"};
      });
  // Has to be set before the view is shown, because the loopback server's certificate comes from
  // the authority made for this test.
  foundation::NetworkSettings::setCAFile(ca.caFile());
  // The cache is shared by the process; a picture left in it could save a request and make the
  // count too low.
  ImageCache::shared().cache.removeAllObjects();

  auto entry = entryWith(episodes(200), AudioPlayState::playing, true);
  for (std::size_t i = 0; i < entry.items.size(); ++i) {
    // A different address for each episode, so a picture cached for one row cannot stand in for
    // the request of another.
    entry.items[i].coverURL =
        *foundation::URL::URLWithString(server.baseURL() + "/c" + std::to_string(i) + ".png");
  }
  const ui::Size large = widgetkit::widgetSize(widgetkit::WidgetFamily::systemLarge);
  show(PlaylistWidgetEntryView(entry), large);
  tester_.pump();
  tester_.pump();
  // About five rows fit the large widget; the two hundred others fetch nothing.
  EXPECT_EQ(server.requests().size(), 5u);
  EXPECT_TRUE(tester_.takeErrors().empty());

  // Later tests in this process would otherwise keep the temporary certificate file and the cached
  // covers.
  foundation::NetworkSettings::reset();
  ImageCache::shared().cache.removeAllObjects();
}

// The covers still without their picture: each shows the one transparent pixel of an empty
// web image.
ui::testing::Finder emptyCovers() {
  return ui::testing::find::byWidgetPredicate([](const ui::Widget& w) {
    // Size alone identifies them: the test assets are 30 by 30 pixels, so none is taken for an
    // empty cover.
    const auto* raw = dynamic_cast<const ui::RawImage*>(&w);
    return raw && raw->image && raw->image->width() == 1 && raw->image->height() == 1;
  });
}

TEST_F(PodcastViewsTest, PlaylistRowsKeepTheirHeightsAndOnlyWholeRowsAreDrawn) {
  const ui::Size large = widgetkit::widgetSize(widgetkit::WidgetFamily::systemLarge);
  struct Case {
    std::size_t episodes;
    std::size_t rows;
  };
  // The last two lists are longer than the area: with 6 or 14 episodes the count stays at five,
  // and no part of a sixth row appears.
  const Case cases[] = {{1, 1}, {5, 5}, {6, 5}, {14, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.episodes);
    auto entry = entryWith(episodes(c.episodes), AudioPlayState::playing, true);
    // A title far too long for its row: it gives way, never the cover or the button.
    entry.items.back().title = std::string(200, 'W');
    show(PlaylistWidgetEntryView(entry), large);

    const auto covers = emptyCovers();
    // Each drawn row has one cover, so the number of empty covers is the number of rows.
    ASSERT_EQ(covers.count(), c.rows);
    const ui::Rect current = tester_.getRect(covers.at(0));
    // The current cover is the list area's height less 220 points: the area follows from it.
    const ui::Size area{large.width, current.height() + 220};
    EXPECT_GT(current.height(), 40);
    EXPECT_DOUBLE_EQ(current.width(), current.height());
    // The function takes only the area and knows nothing of the list's length, so a shorter list
    // limits the result.
    EXPECT_EQ(std::min(c.episodes, playlistDrawnRowCount(area)), c.rows);
    // The current row has 15 points above its cover, so the list begins that much higher.
    const double listTop = current.top - 15;
    const double listBottom = listTop + area.height;
    // From here on rowTop is the top of the next compact row; each one checked moves it down by
    // 50.
    double rowTop = listTop + playlistRowHeight(true, area);
    for (std::size_t i = 0; i < c.rows; ++i) {
      SCOPED_TRACE(i);
      const ui::Rect cover = tester_.getRect(covers.at(i));
      // Twenty bytes hold the whole of a normal title. For the long one they give twenty Ws, which
      // can still be found when the view keeps only the part that its width can show.
      const std::string title = entry.items[i].title.substr(0, 20);
      const ui::Rect text = tester_.getRect(ui::testing::find::textContaining(title));
      // The first row is the only one with a pause image, so row i has the play image number i -
      // 1.
      const ui::Rect button =
          tester_.getRect(imageNamed(*assets_, i == 0 ? "ic_pause_widget" : "ic_play_widget")
                              .at(i == 0 ? 0 : i - 1));
      if (i > 0) {
        // Every other row 50 points: 5 above a 40-point cover, centred.
        EXPECT_EQ(cover.size(), (ui::Size{40, 40}));
        EXPECT_DOUBLE_EQ(cover.top, rowTop + 5);
        // The blank padding of the last row may fall outside the list area, but its cover must
        // not.
        EXPECT_LE(cover.bottom, listBottom);
        EXPECT_NEAR(button.center().dy, cover.center().dy, 0.01);
        rowTop += 50;
      } else {
        // The current row's button is not centred on the cover: its top may not lie below the
        // cover's top.
        EXPECT_LE(button.top, cover.top + 0.01);
      }
      // The texts start 10 points after the cover and end before the button.
      EXPECT_DOUBLE_EQ(text.left, cover.right + 10);
      EXPECT_LE(text.right, button.left - 10 + 0.01);
    }
    // The long title shows only when its row is drawn.
    EXPECT_EQ(ui::testing::find::textContaining("WWWW").count(), c.episodes <= c.rows ? 1u : 0u);
    EXPECT_TRUE(tester_.takeScreenProblems().empty());
    EXPECT_TRUE(tester_.takeErrors().empty());
  }
}

// The playlist's texts are white: a scheme colour they would vanish on is darkened under them,
// and so is the default orange of an episode without a scheme (or with an unreadable one). A
// see-through colour (an ARGB text read as RRGGBBAA) is judged as it shows over the home screen,
// light or dark.
TEST_F(PodcastViewsTest, PlaylistTextsReadOnAnySchemeColour) {
  ui::DebugChecksScope checks;
  // Real glyphs are needed to judge whether a text can be read on its background. The engine is
  // shared by the process, so the old one is kept and set again at the end.
  const auto previous = ui::TextEngine::setCurrent(std::make_shared<ui::PangoTextEngine>());
  const auto configuration = PlaylistWidget().body({17, 0, 0});
  // The null entry stands for an episode without a scheme. Read as RRGGBBAA, "#FF813D00" has alpha
  // 00 and is wholly transparent, while "#FF1E2A38" has 0x38, 56 of 255, so the screen behind it
  // shows through strongly.
  const char* const colours[] = {nullptr,        "#FFFFFF",   "#E57437",  "#224466",
                                 "not a colour", "#FF813D00", "#FF1E2A38"};
  const char* const seeThrough[] = {"#FF813D00", "#FF1E2A38"};
  for (const auto screen : {viewkit::ColorScheme::light, viewkit::ColorScheme::dark}) {
    for (const bool isDark : {true, false}) {
      // Only a see-through colour shows the home screen behind it.
      for (const char* colour : screen == viewkit::ColorScheme::light
                                    ? std::span<const char* const>(colours)
                                    : std::span<const char* const>(seeThrough)) {
        SCOPED_TRACE(std::string(colour ? colour : "no scheme") + (isDark ? " dark" : " light") +
                     (screen == viewkit::ColorScheme::dark ? ", dark home screen" : ""));
        auto entry = entryWith(episodes(6), AudioPlayState::playing, true);
        if (colour) {
          // Both colours get the same text, so the colour under test is used whichever one isDark
          // selects.
          entry.items.front().colorScheme = CollectionColorScheme{
              .isDark = isDark, .primaryColorDarkStr = colour, .primaryColorLightStr = colour};
        } else {
          entry.items.front().colorScheme.reset();
        }
        std::vector<std::string> problems;
        selka::testing::drawWidgetEntry<PlaylistWidgetEntryView>(
            configuration, entry, widgetkit::WidgetFamily::systemLarge, &problems, assets_, screen);
        // Each problem becomes a failure of its own, with the colour and screen from the trace,
        // and the remaining combinations are still drawn.
        for (const auto& problem : problems) ADD_FAILURE() << problem;
      }
    }
  }
  ui::TextEngine::setCurrent(previous);
}

TEST(PlaylistDrawnRowsTest, TheCurrentRowAndEveryRowWhoseContentFits) {
  struct Case {
    double height;
    std::size_t rows;
  };
  // The current row is the area's height less 195 points, the others 50 points each; the last
  // one may lose the 5 blank points under its cover.
  const Case cases[] = {{328, 5}, {300, 5}, {270, 5}, {500, 5},         {100, 2},
                        {20, 1},  {14, 0},  {0, 0},   {std::nan(""), 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    EXPECT_EQ(playlistDrawnRowCount({320, c.height}), c.rows);
  }
  // 15 points above the cover, 108 for the cover (328 less 220) and 10 below it.
  EXPECT_DOUBLE_EQ(playlistRowHeight(true, {320, 328}), 133);
  EXPECT_DOUBLE_EQ(playlistRowHeight(false, {320, 328}), 50);
}

// The mascot's window at the LCD's top-trailing corner, as device pixels of a picture of the
// panel drawn with real text: each pixel's alpha, row by row.
std::vector<std::uint32_t> mascotWindow(runtime::Duration sinceMidnight) {
  constexpr ui::Size kPanel{260, 55};
  constexpr double kScale = 2;
  PlaylistEntry entry{
      .items = AudioItem::listFromJson(runtime::json::decode("[" + item("a") + "]")),
      .isLogin = true};
  // The digit appears only while the episode plays; a stopped one shows the sleeping mascot.
  entry.items[0].playState = AudioPlayState::playing;
  viewkit::EnvironmentValues environment;
  environment.displayScale = kScale;
  // The time is built from the start of a day in the current time zone, so the argument alone sets
  // the seconds. The caller has to set the time zone first.
  environment.now =
      foundation::Calendar::current().startOfDay(runtime::Instant(runtime::seconds(1777600000))) +
      sinceMidnight;
  const auto surface = viewkit::renderView(
      AnyView(LcdView(entry, true)).frame({.width = kPanel.width, .height = kPanel.height}), kPanel,
      environment);
  std::vector<std::uint32_t> window;
  // The window begins 7.5 points from the top and from the trailing edge, is 53 points wide and
  // runs to the panel's bottom. At scale 2 that is rows 15 to 109 and columns 399 to 504.
  for (int y = static_cast<int>(7.5 * kScale); y < static_cast<int>(kPanel.height * kScale); ++y) {
    for (int x = static_cast<int>((kPanel.width - 7.5 - 53) * kScale);
         x < static_cast<int>((kPanel.width - 7.5) * kScale); ++x) {
      window.push_back(surface->pixelAt(x, y) >> 24);
    }
  }
  return window;
}

TEST(PodcastMascotTest, TheWindowShowsTheUnitsDigitOfTheSeconds) {
  runtime::testing::FakeLoop loop;
  foundation::TimeZone::setDefaultIdentifier("Asia/Shanghai");
  const auto previous = ui::TextEngine::setCurrent(std::make_shared<ui::PangoTextEngine>());
  // 19 checks the step from 9 back to 0, and 58 plus ten seconds passes into the next minute,
  // where the units digit must still be 8.
  for (const int seconds : {0, 7, 19, 58}) {
    SCOPED_TRACE(seconds);
    const auto shown = mascotWindow(runtime::seconds(seconds));
    // Something is drawn, it is the same ten seconds later (only the units digit shows, not the
    // tens) and it changes a second later.
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](std::uint32_t a) { return a > 128; }));
    EXPECT_EQ(shown, mascotWindow(runtime::seconds(seconds + 10)));
    EXPECT_NE(shown, mascotWindow(runtime::seconds(seconds + 1)));
  }
  ui::TextEngine::setCurrent(previous);
  foundation::TimeZone::setDefaultIdentifier(std::nullopt);
}

// The characters of a UTF-8 text, one string each.
std::vector<std::string> charactersOf(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

TEST_F(PodcastViewsTest, TheRadioFaceDrawsWithTheFontsOfTheBundle) {
  // The extension's start, with the bundle the build makes.
  const std::filesystem::path bundle(SELKA_BUNDLE_OUTPUT_DIR);
  foundation::Bundle::setMainBundle(foundation::Bundle::bundleWithPath(bundle));
  // Registering reads the fonts through the main bundle, so that has to be set first; it is
  // cleared straight afterwards, since the fonts stay registered.
  registerBundleFonts();
  foundation::Bundle::setMainBundle(nullptr);

  auto entry = entryWith(episodes(1), AudioPlayState::playing, true);
  // At a rate other than 1 the status line is the fixed text "正在播放", whose characters are then
  // checked as well.
  entry.rateValue = 1.5F;
  entry.items[0].info = "栗坊电台 · 第21期";
  show(PlayerWidgetEntryView(entry, true),
       widgetkit::widgetSize(widgetkit::WidgetFamily::systemMedium));
  std::size_t checked = 0;
  for (auto* element : ui::testing::find::byType<ui::RichText>().evaluate()) {
    const auto& text = static_cast<const ui::RichText&>(element->widget());
    // A text without a font family would be drawn in whatever the engine picks, so its absence
    // stops the test before it is dereferenced.
    ASSERT_TRUE(text.text && text.text->style && text.text->style->fontFamily);
    const std::string family = *text.text->style->fontFamily;
    // The mascot's family must come from its own file, and any other family on the radio from the
    // LCD font.
    const auto expected =
        bundle / (family == kRadioMascotFontFamily ? "kelo.ttf" : "selka_lcd.ttf");
    for (const auto& character : charactersOf(text.text->toPlainText())) {
      SCOPED_TRACE(family + " " + character);
      // Asked character by character, because a font that lacks a glyph is replaced for that
      // character alone.
      EXPECT_EQ(ui::fontFileFor(family, character), expected);
      ++checked;
    }
  }
  // The status line, the title, the info line and the mascot's digit.
  EXPECT_GE(checked, 5u + 4u + 10u + 1u);
  EXPECT_TRUE(tester_.takeErrors().empty());
}

// An LCD line in a script the pixel font lacks (or with emoji) is drawn in the system font, whose
// line is taller than the pixel font's: the three lines still fit the panel whole.
TEST_F(PodcastViewsTest, RadioLinesInOtherScriptsFitTheLcdWhole) {
  const std::filesystem::path bundle(SELKA_BUNDLE_OUTPUT_DIR);
  foundation::Bundle::setMainBundle(foundation::Bundle::bundleWithPath(bundle));
  registerBundleFonts();
  foundation::Bundle::setMainBundle(nullptr);
  const auto previous = ui::TextEngine::setCurrent(std::make_shared<ui::PangoTextEngine>());
  struct Case {
    const char* title;
    const char* info;
  };
  // Joined emoji, flags, right-to-left scripts and scripts with marks above and below the letters,
  // so that both the choice of font and the line height are put to the test.
  const Case cases[] = {
      {"一家人 👩‍👩‍👧 🏳️‍🌈 🧑🏽‍💻",
       "مرحبا بالعالم 👍🏽 Nimbo"},
      {"مرحبا بالعالم", "ผู้ใช้ทดสอบ น้ำใจดี"},
      {"नमस्ते दुनिया क्षत्रिय", "שלום עולם 🇨🇳 2026"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    auto entry = entryWith(episodes(1), AudioPlayState::stop, true);
    entry.items[0].title = c.title;
    entry.items[0].info = c.info;
    show(PlayerWidgetEntryView(entry, false),
         widgetkit::widgetSize(widgetkit::WidgetFamily::systemMedium));
    // The info line is the last of the three, so it would be the first to go if taller lines used
    // up the panel.
    EXPECT_EQ(ui::testing::find::text(c.info).count(), 1u);
    for (const auto& problem : tester_.takeScreenProblems()) ADD_FAILURE() << problem.toString();
    EXPECT_TRUE(tester_.takeErrors().empty());
  }
  ui::TextEngine::setCurrent(previous);
}

// A script the pixel font lacks is drawn by a fallback font with taller lines; the panel still
// holds its lines, and a long text ends in an ellipsis on its last one instead of being cut.
TEST_F(PodcastViewsTest, TheRadioLcdEndsALongTextInAnyScriptWithAnEllipsis) {
  const std::filesystem::path bundle(SELKA_BUNDLE_OUTPUT_DIR);
  foundation::Bundle::setMainBundle(foundation::Bundle::bundleWithPath(bundle));
  registerBundleFonts();
  foundation::Bundle::setMainBundle(nullptr);
  ui::DebugChecksScope checks;
  const auto previous = ui::TextEngine::setCurrent(std::make_shared<ui::PangoTextEngine>());
  auto repeated = [](const std::string& text) {
    std::string out;
    // Twelve copies make the text far longer than the panel can show, whichever script it is in.
    for (int i = 0; i < 12; ++i) out += text;
    return out;
  };
  const std::pair<const char*, std::string> texts[] = {
      {"Korean", repeated("서울의 오래된 골목을 걸으며 듣는 시간의 메아리 ")},
      {"Chinese", repeated("栗坊电台第二十一期，一本书的夜晚")},
      {"Thai", repeated("เสียงสะท้อนของเวลาในซอยเก่า ")},
      {"Arabic", repeated("صدى الزمن في الأزقة القديمة ")}};
  // The mascot takes up a corner of the LCD, so the lines are checked both with and without it.
  for (const bool mascot : {false, true}) {
    for (const auto& [script, text] : texts) {
      SCOPED_TRACE(std::string(script) + (mascot ? ", with the mascot" : ""));
      auto entry = entryWith(episodes(1), AudioPlayState::playing, true);
      entry.items[0].title = text;
      // Title and info get the same text, so one prefix test below recognises both paragraphs.
      entry.items[0].info = text;
      show(PlayerWidgetEntryView(entry, mascot),
           widgetkit::widgetSize(widgetkit::WidgetFamily::systemMedium));
      for (const auto& problem : tester_.takeScreenProblems()) {
        ADD_FAILURE() << problem.description() << " " << problem.where();
      }
      std::size_t ended = 0;
      for (auto* element : ui::testing::find::byType<ui::RichText>().evaluate()) {
        const auto* paragraph =
            dynamic_cast<const ui::RenderParagraph*>(element->ownRenderObject());
        // The view keeps only what its box can show of a long text.
        if (!paragraph || paragraph->plainText().empty() ||
            !text.starts_with(paragraph->plainText())) {
          continue;
        }
        const std::string visible = paragraph->textPainter().paragraph()->visibleText();
        EXPECT_TRUE(visible.ends_with(ui::kEllipsis)) << visible;
        // An ellipsis standing alone would pass the check above, so something of the text has to
        // be visible before it.
        EXPECT_GT(visible.size(), ui::kEllipsis.size());
        ++ended;
      }
      // Without this count the test would also pass if no paragraph had matched.
      EXPECT_EQ(ended, 2u);  // the title and the info line
    }
  }
  ui::TextEngine::setCurrent(previous);
  EXPECT_TRUE(tester_.takeErrors().empty());
}

TEST(PodcastWidgetsTest, Configurations) {
  struct Case {
    widgetkit::WidgetConfiguration configuration;
    const char* kind;
    const char* name;
    const char* description;
    widgetkit::WidgetFamily family;
    bool marginsDisabled;
  };
  // Each widget offers exactly one family, the playlist the large one and both radios the medium
  // one. Only the radios switch the system's content margins off.
  const Case cases[] = {
      {PlaylistWidget().body({17, 0, 0}), "PlaylistWidget", "播客播放列表", "展示正在听的单集列表",
       widgetkit::WidgetFamily::systemLarge, false},
      {PlayerWidget().body({17, 0, 0}), "PlayerWidget", "复古收音机播放器",
       "展示正在播放的播客单集", widgetkit::WidgetFamily::systemMedium, true},
      {PlayerKeloWidget().body({17, 0, 0}), "PlayerKeloWidget", "复古收音机阿墨特别版",
       "“阿墨和阿雪”带你听播客", widgetkit::WidgetFamily::systemMedium, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(c.configuration.kind(), c.kind);
    EXPECT_EQ(c.configuration.displayName(), c.name);
    EXPECT_EQ(c.configuration.descriptionText(), c.description);
    EXPECT_EQ(c.configuration.families(), std::vector{c.family});
    EXPECT_EQ(c.configuration.areContentMarginsDisabled(), c.marginsDisabled);
  }
}

}  // namespace
}  // namespace selka
