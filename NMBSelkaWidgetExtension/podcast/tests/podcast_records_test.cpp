/*
 * Tests the podcast data that needs no drawing: episodes decoded from JSON, the time texts, and
 * the player intent with its action table. Most tests walk a table of inputs and expected results,
 * with a trace naming the failing row. The episode tests share one JSON text that each case
 * extends before it is decoded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "NMBSelkaWidgetExtension/podcast/audio_item.hpp"
#include "NMBSelkaWidgetExtension/podcast/podcast_player_intent.hpp"
#include "NMBSelkaWidgetExtension/podcast/podcast_time_texts.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/testing/fake_loop.hpp"

namespace selka {
namespace {

// The object is left open, without its closing brace, so that a case can append keys of its own
// before closing it.
constexpr const char* kItem =
    R"({"id":"e1","title":"第一集","duration":1800.5,"url":"https://a.test/e1.mp3",)"
    R"("coverURL":"https://img.test/e1.jpg","lastPlayedPos":60)";

std::vector<AudioItem> decode(const std::string& json) {
  return AudioItem::listFromJson(runtime::json::decode(json));
}

TEST(AudioItemTest, DecodesAListAllOrNothing) {
  struct Case {
    std::string json;
    bool decodes;
  };
  // A string rather than the bare pointer, because the table joins it to literals with +, which
  // two character pointers do not allow.
  const std::string item = kItem;
  const Case cases[] = {
      {"[" + item + "}]", true},
      {"[" + item + R"(,"info":null,"coverTapURL":null,"colorScheme":null}])", true},
      {"[" + item + R"(,"playState":2,"unknown":[1]}])", true},
      {"[]", true},
      {"[" + item + R"(,"url":""}])", false},
      {"[" + item + R"(,"coverURL":""}])", false},
      {"[" + item + R"(,"coverTapURL":"a b"}])", false},
      {"[" + item + R"(,"colorScheme":{"is_dark":true,"primary_color_dark":"#000000"}}])", false},
      {"[" + item +
           R"(,"colorScheme":{"is_dark":1,"primary_color_dark":"#0","primary_color_light":"#f"}}])",
       false},
      {"[" + item + R"(,"duration":"1800"}])", false},
      {R"([{"id":"e1","title":"t","url":"https://a.test","coverURL":"https://a.test","lastPlayedPos":0}])",
       false},
      {"[" + item + "}," + R"({"id":"e2"}])", false},
      {"{}", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    if (!c.decodes) {
      // A single bad element must fail the whole list, as in the case where a complete e1 is
      // followed by an e2 that has only its id.
      EXPECT_THROW(decode(c.json), runtime::Error);
      continue;
    }
    const auto items = decode(c.json);
    // The case "[]" decodes to no items, so there is no first one to look at.
    if (items.empty()) continue;
    EXPECT_EQ(items[0].id, "e1");
    EXPECT_DOUBLE_EQ(items[0].duration, 1800.5);
    EXPECT_DOUBLE_EQ(items[0].lastPlayedPos, 60);
    // One case carries a playState of 2 in its JSON and still expects stop: the state is not taken
    // from the list.
    EXPECT_EQ(items[0].playState, AudioPlayState::stop);
    // Holds both for keys that are absent and for keys given as null.
    EXPECT_FALSE(items[0].info);
    EXPECT_FALSE(items[0].coverTapURL);
    EXPECT_FALSE(items[0].colorScheme);
    // Written back without the absent keys and without the play state.
    const auto written = items[0].toJson();
    EXPECT_FALSE(written.contains("info"));
    EXPECT_FALSE(written.contains("playState"));
    // The round trip compares the JSON and not the items, since two items with different titles
    // still count as equal.
    EXPECT_EQ(AudioItem::fromJson(written).toJson(), written);
  }
  const auto full = decode("[" + item +
                           R"(,"info":"十分钟","coverTapURL":"tavlin://nimbo.test/e/1",)"
                           R"("colorScheme":{"is_dark":false,"primary_color_dark":"#224466",)"
                           R"("primary_color_light":"#DDEEFF"}}])");
  ASSERT_EQ(full.size(), 1u);
  EXPECT_EQ(full[0].info, "十分钟");
  ASSERT_TRUE(full[0].colorScheme);
  EXPECT_FALSE(full[0].colorScheme->isDark);
  EXPECT_EQ(full[0].colorScheme->primaryColorDarkStr, "#224466");
}

TEST(AudioItemTest, PlayStatesEqualityAndTapLinks) {
  struct State {
    std::int64_t raw;
    AudioPlayState state;
    bool playing;
  };
  // Preparing already counts as playing. Numbers outside the known states, such as 3, -1 or the
  // largest 64-bit value, fall back to stop.
  for (const auto& c :
       {State{0, AudioPlayState::stop, false}, State{1, AudioPlayState::preparing, true},
        State{2, AudioPlayState::playing, true}, State{3, AudioPlayState::stop, false},
        State{-1, AudioPlayState::stop, false}, State{INT64_MAX, AudioPlayState::stop, false}}) {
    SCOPED_TRACE(c.raw);
    AudioItem item = decode(std::string("[") + kItem + "}]")[0];
    item.playState = audioPlayStateFromRawValue(c.raw);
    EXPECT_EQ(item.playState, c.state);
    EXPECT_EQ(item.isPlaying(), c.playing);
  }
  auto a = decode(std::string("[") + kItem + "}]")[0];
  auto b = a;
  b.title = "另一个标题";
  // The id decides equality: a changed title leaves the items equal, a changed id does not.
  EXPECT_EQ(a, b);
  b.id = "e2";
  EXPECT_NE(a, b);

  struct Link {
    std::optional<std::string> coverTapURL;
    std::string tap;
  };
  // The source item starts the query when there is none, joins an existing one with "&", and stays
  // ahead of the fragment: "?tab=a#ep" becomes "?tab=a&source=home_podcast_widget#ep". Without a
  // cover link the bare app link is used.
  for (const auto& c :
       {Link{std::nullopt, "tavlin://nimbo.test?source=home_podcast_widget"},
        Link{"tavlin://nimbo.test/podcast/1",
             "tavlin://nimbo.test/podcast/1?source=home_podcast_widget"},
        Link{"tavlin://nimbo.test/podcast/1?tab=a#ep",
             "tavlin://nimbo.test/podcast/1?tab=a&source=home_podcast_widget#ep"}}) {
    SCOPED_TRACE(c.tap);
    a.coverTapURL = c.coverTapURL ? foundation::URL::URLWithString(*c.coverTapURL) : std::nullopt;
    EXPECT_EQ(a.tapURL().absoluteString(), c.tap);
  }
}

TEST(PodcastTimeTextsTest, DurationTextTable) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    double seconds;
    const char* text;
  };
  // Values are cut, not rounded: 59.9 stays at 59 seconds. 1e9 seconds give 277777 whole hours
  // with 2800 seconds left, so 46 minutes. 1e30 is finite, but neither its hours nor, when
  // negative, its seconds fit 64 bits, so the text is empty.
  const Case cases[] = {
      {0, "0秒钟"},
      {59, "59秒钟"},
      {59.9, "59秒钟"},
      {60, "1分钟"},
      {119, "1分钟"},
      {3600, "1小时"},
      {3659, "1小时"},
      {5400, "1小时30分钟"},
      {-5.5, "-5秒钟"},
      {-3600, "-3600秒钟"},
      {1e9, "277777小时46分钟"},
      {1e30, ""},
      {-1e30, ""},
      {kInf, ""},
      {-kInf, ""},
      {std::nan(""), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(durationText(c.seconds), c.text);
  }
}

TEST(PodcastTimeTextsTest, RemainingTimeTextTable) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    double duration, position;
    const char* text;
  };
  // A position at or before zero, or one that is not finite, shows the plain length. Otherwise the
  // difference counts: 3700 less 30 leaves 3670, one hour and one minute. Past the end it is held
  // at zero, so 2000 of 1800 reads as finished, with the full length.
  const Case cases[] = {
      {1800, 0, "30分钟"},
      {1800, -10, "30分钟"},
      {1800, 600, "剩余20分钟"},
      {1800, 1800, "已播完 30分钟"},
      {1800, 2000, "已播完 30分钟"},
      {30, 10, "剩余20秒钟"},
      {3700, 30, "剩余1小时1分钟"},
      {3600, 3541, "剩余59秒钟"},
      {0, 0, "0秒钟"},
      {1800, kInf, "30分钟"},
      {1800, std::nan(""), "30分钟"},
      {kInf, 10, ""},
      {1e30, 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.duration) + " at " + std::to_string(c.position));
    EXPECT_EQ(remainingTimeText(c.duration, c.position), c.text);
  }
}

TEST(PodcastTimeTextsTest, TimerStartsAreWholeSecondsBeforeTheStoredMomentOrNone) {
  runtime::testing::FakeLoop loop;
  const runtime::Instant at(runtime::seconds(1777649400));
  EXPECT_EQ(positionTimerStart(at, 125.9), at - runtime::seconds(125));
  EXPECT_EQ(positionTimerStart(at, 0), at);
  // Cutting toward zero turns -3.7 into -3, so the start lies three seconds after the stored
  // moment.
  EXPECT_EQ(positionTimerStart(at, -3.7), at + runtime::seconds(3));
  EXPECT_FALSE(positionTimerStart(at, std::numeric_limits<double>::infinity()));
  EXPECT_FALSE(positionTimerStart(at, std::nan("")));
  EXPECT_FALSE(positionTimerStart(at, 1e300));
  // 1e18 still fits 64 bits, so unlike 1e300 it passes wholeSeconds; here it is the calendar that
  // gives no date.
  EXPECT_FALSE(positionTimerStart(at, 1e18));
}

TEST(PodcastPlayerIntentTest, ActionsAndParameters) {
  using Action = PodcastIntentActionType;
  EXPECT_EQ(appintents::allCases<Action>(),
            (std::vector<Action>{Action::play, Action::pause, Action::forward, Action::backward}));
  struct Case {
    std::int64_t raw;
    std::optional<Action> action;
    const char* name;
  };
  const auto& table = appintents::AppEnum<Action>::definition();
  EXPECT_EQ(table.typeDisplayRepresentation().name, "动作");
  // The numbers just outside the table, 4 and -1, must convert to no action instead of a wrong
  // one.
  for (const auto& c : {Case{0, Action::play, "播放"}, Case{1, Action::pause, "暂停"},
                        Case{2, Action::forward, "前进"}, Case{3, Action::backward, "后退"},
                        Case{4, std::nullopt, ""}, Case{-1, std::nullopt, ""}}) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(appintents::fromRawValue<Action>(c.raw), c.action);
    if (!c.action) continue;
    EXPECT_EQ(appintents::rawValue(*c.action), c.raw);
    EXPECT_EQ(table.caseDisplayRepresentation(*c.action),
              (appintents::DisplayRepresentation{c.name, std::nullopt}));
  }

  const PodcastPlayerIntent none(std::nullopt, Action::play);
  // An id given as none is still a set parameter and is recorded as an empty value; the
  // default-constructed intent further down has neither parameter set.
  EXPECT_TRUE(none.audioID.isSet());
  EXPECT_EQ(none.audioID.value(), std::nullopt);
  EXPECT_EQ(none.action.value(), Action::play);
  EXPECT_EQ(none.parameters(), (std::vector<appintents::IntentParameterValue>{
                                   {"audioID", std::monostate{}}, {"action", std::int64_t{0}}}));
  const PodcastPlayerIntent named("e7", Action::backward);
  EXPECT_EQ(named.parameters(), (std::vector<appintents::IntentParameterValue>{
                                    {"audioID", std::string("e7")}, {"action", std::int64_t{3}}}));
  EXPECT_EQ(named.typeName(), "PodcastPlayerIntent");
  EXPECT_EQ(named.title(), "栗坊播客");
  EXPECT_EQ(named.description(), "控制栗坊播客播放器");
  EXPECT_FALSE(named.openAppWhenRun());
  const PodcastPlayerIntent unset;
  EXPECT_FALSE(unset.audioID.isSet());
  EXPECT_FALSE(unset.action.isSet());

  runtime::testing::FakeLoop loop;
  std::optional<appintents::IntentResult> result;
  named.perform().onComplete([&](const appintents::IntentResult* r, std::exception_ptr) {
    // The pointer is null when the future fails; the result then stays empty and the comparison
    // below fails.
    if (r) result = *r;
  });
  // The loop runs before the result is read, so a completion delivered through it is seen.
  loop.flush();
  EXPECT_EQ(result, appintents::IntentResult::result());
}

}  // namespace
}  // namespace selka
