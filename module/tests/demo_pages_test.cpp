/*
 * Runs the module's developer pages in a module tester with a scripted host and checks what they
 * show and what they ask of the host. Most tests of the demo page share a fixture that opens it
 * over the route page, so that leaving it can be tested too; the others start the module at the
 * URL they need. Taps and scrolling drive the pages, and recorded host calls, routes and texts are
 * compared afterwards. The parameter parser and the row model of the second page are also tested
 * directly, without any page.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "config/build_settings.hpp"
#include "module/pages/demos/parameter_text.hpp"
#include "module/pages/demos/test_page2.hpp"
#include "module/services/event_bus.hpp"
#include "module/services/nmb_method_channel_manager.hpp"
#include "module/services/page_lifecycle_binding.hpp"
#include "module/testing/module_tester.hpp"
#include "module/testing/screen_problem_texts.hpp"
#include "module/utils/router/url_router.hpp"
#include "module/widgets/navbar/nav_bar_widget.hpp"
#include "module/widgets/splash/toggle_action_button.hpp"
#include "module/widgets/star_rating/star_rating_widget.hpp"
#include "platform/runtime/debug_print.hpp"
#include "platform/runtime/testing/temp_dir.hpp"
#include "platform/ui/dispatcher/platform_dispatcher.hpp"
#include "platform/ui/painting/recording_canvas.hpp"
#include "platform/ui/scrolling/scrollable.hpp"
#include "platform/ui/testing/finders.hpp"
#include "platform/ui/testing/real_text_engine.hpp"
#include "platform/ui/text/paragraph.hpp"
#include "platform/ui/text_input/text_field.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui_raster/pango_text_engine.hpp"

namespace app::demo_pages_test {
namespace {

namespace find = ui::testing::find;
using app::testing::ModuleTester;
using channels::Value;

// Defined first because the route constants below are built from it, and within one file such
// constants are initialised in the order they are written.
const std::string H(settings::kAppUrlHost);
const std::string kRoute = "tavlin://" + H + "/quilla/route";
const std::string kDemo = "tavlin://" + H + "/quilla_demo";
const std::string kPage2 = "tavlin://" + H + "/quilla/page2";
// The address the demo page's Post and Get buttons request. It starts with the API's base URL, not
// with the app host used by the routes above.
const std::string kProfile = std::string(settings::kApiBaseUrl) + "/user/1000001";

// Each piece between ampersands is split at its equals signs; the first part is the key and the
// last part the value. So "a=1=2" gives a: 2, and "a", whose first and last part are the same,
// gives a: a. Empty pieces are kept: "&&" adds an entry with an empty key and an empty value.
TEST(ParameterText, SplitsAtEveryAmpersandAndEqualsSign) {
  struct Case {
    const char* text;
    Value expected;
  };
  const Case cases[] = {
      {"a=1&b=2", Value::map({{"a", "1"}, {"b", "2"}})},
      {"source=art_works", Value::map({{"source", "art_works"}})},
      {"a", Value::map({{"a", "a"}})},
      {"", Value::map({{"", ""}})},
      {"a=1=2", Value::map({{"a", "2"}})},
      {"a=", Value::map({{"a", ""}})},
      {"=x", Value::map({{"", "x"}})},
      {"a=1&&b=2", Value::map({{"a", "1"}, {"", ""}, {"b", "2"}})},
      {"a=1&b=2&a=3", Value::map({{"a", "3"}, {"b", "2"}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Value parsed = parseParameterText(c.text);
    EXPECT_EQ(parsed, c.expected);
    // A later key keeps the first one's place.
    EXPECT_EQ(parsed.toString(), c.expected.toString());
  }
}

// The demo page opened over the route page, so that it can be left again.
class DemoPageTest : public ::testing::Test {
 protected:
  // The order matters: the answers are scripted before the start, because the plugins are asked
  // during it, and the two counts are taken between the start and the opening of the demo page, so
  // that any increase is that page's own.
  void SetUp() override {
    // What the two information plugins answer, asked once at start-up (in place of the
    // tester's empty answers).
    m.host.clearScripts();
    m.host.replyValue("page.getQuillaControllerReferURI", Value("host://referrer"));
    m.host.replyValue("history.getItems", Value(R"({"start":0,"count":20,"total":0,"items":[]})"));
    m.host.replyValue("getDeviceInfo",
                      Value::map({{"machine", "iPhone15,2"}, {"systemVersion", "17.1"}}));
    m.host.replyValue("getAll", Value::map({{"appName", "Nimbo"},
                                            {"packageName", "com.tavlin.nimbo"},
                                            {"version", "7.60.0"},
                                            {"buildNumber", "123"}}));
    m.start(kRoute);
    bus();  // joins the host-call handlers for good on first use
    // Read after bus() has added its handler. Taken earlier, the count would put the bus's handler
    // down to the demo page.
    handlersBefore = NMBMethodChannelManager::instance().handlerCount();
    observersBefore = PageLifecycleBinding::observerCount();
    URLRouter::routeURL(kDemo, true);
    m.tester.pumpAndSettle();
    // A failed ASSERT in SetUp keeps the test body from running, so the tests may rely on the page
    // being open.
    ASSERT_TRUE(find::text("Lifecycle").exists());
  }

  // Plays the host calling into the module. The answer is ignored, the flush delivers the call and
  // the pump rebuilds the page, so its effect can be looked for right after.
  void hostSays(const std::string& method, Value arguments = Value()) {
    m.host.invoke("nimbo.container", method, std::move(arguments)).ignore();
    m.tester.flush();
    m.pump();
  }
  // One jump may not be enough: the rows built at the new position can change the list's extent,
  // so the jump is repeated with the extent read anew.
  void scrollToEnd() {
    auto& list = m.tester.state<ui::ScrollableState>(find::byType<ui::Scrollable>().first());
    for (int i = 0; i < 5; ++i) {
      list.position().jumpTo(list.position().maxScrollExtent());
      m.pump();
    }
  }
  // What the page's text fields hold, one field a line.
  std::string fieldTexts() {
    // Finds only the fields that are built at the moment, so the scroll position matters. A field
    // without a controller is passed over.
    std::string all;
    for (ui::Element* e : find::byType<ui::TextField>().evaluate()) {
      const auto& field = static_cast<const ui::TextField&>(e->widget());
      if (field.controller) all += field.controller->text() + "\n";
    }
    return all;
  }
  // The index picks among equal texts in the order they are found, for the rows whose buttons are
  // all named "Go".
  void tapText(const std::string& text, std::size_t index = 0) {
    m.tester.tap(find::text(text).at(index));
    m.tester.pumpAndSettle();
  }
  // Scrolls the page's list until the text lies wholly on the screen.
  void bringIntoView(const ui::testing::Finder& finder) {
    auto& list = m.tester.state<ui::ScrollableState>(find::byType<ui::Scrollable>().first());
    const ui::Rect view = m.tester.getRect(find::byType<ui::Scrollable>().first());
    // Moves down in steps of 100, held to the list's extent: with an extent of 250 it tries 0,
    // 100, 200 and 250, then gives up. The rectangle is checked as well, since a row can be built
    // while it lies outside the visible part, where a tap would miss it. A text taller than the
    // view cannot satisfy the check.
    for (double offset = 0;; offset += 100) {
      list.position().jumpTo(std::min(offset, list.position().maxScrollExtent()));
      m.pump();
      if (finder.exists()) {
        const ui::Rect r = m.tester.getRect(finder);
        if (r.top >= view.top && r.bottom <= view.bottom) return;
      }
      if (offset >= list.position().maxScrollExtent()) break;
    }
    ADD_FAILURE() << "not brought into view";
  }

  ModuleTester m;
  std::size_t handlersBefore = 0;
  std::size_t observersBefore = 0;
};

// With real text on a 390-point screen every row of the page fits, down to its end.
TEST(DemoPageLayout, EveryRowFitsANarrowScreen) {
  // The engine is shared by the whole program, so the old one is kept and put back at the end. The
  // inner block destroys the tester first, while the engine its texts were laid out with is still
  // the current one.
  const auto previous = ui::TextEngine::setCurrent(std::make_shared<ui::PangoTextEngine>());
  {
    ModuleTester m;
    // Set before the start, so the page is laid out for the narrow width from its first frame.
    m.tester.setLogicalSize(ui::Size(390, 844));
    m.start(kDemo);
    m.tester.pumpAndSettle();
    auto& list = m.tester.state<ui::ScrollableState>(find::byType<ui::Scrollable>().first());
    // The extent is read again on each pass, because it can change as the list builds more rows.
    for (double offset = 0; offset <= list.position().maxScrollExtent(); offset += 400) {
      list.position().jumpTo(offset);
      m.tester.pump();
    }
    std::string problems;
    // Joins the problems into one text, so a failure prints all of them and not just their number.
    for (const auto& p : m.tester.takeScreenProblems()) problems += p.toString() + "\n";
    EXPECT_EQ(problems, "");
  }
  ui::TextEngine::setCurrent(previous);
}

// Compares the counts before, during and after the page's life: one handler, one observer and one
// listener while it is open, none of them once it is left. In between it checks that each of the
// three really reaches the page.
TEST_F(DemoPageTest, RegistersItsHandlerObserverAndListenerUntilItIsLeft) {
  EXPECT_EQ(NMBMethodChannelManager::instance().handlerCount(), handlersBefore + 1);
  EXPECT_EQ(PageLifecycleBinding::observerCount(), observersBefore + 1);
  EXPECT_EQ(bus().ownerCount("testQuillaEvent"), 1u);

  hostSays("onPageHide");
  hostSays("onPageShow");
  // The step to inactive must leave no line in the log, while paused and resumed each write one.
  m.tester.dispatcher().setLifecycleState(ui::AppLifecycleState::inactive);
  m.tester.dispatcher().setLifecycleState(ui::AppLifecycleState::paused);
  m.tester.dispatcher().setLifecycleState(ui::AppLifecycleState::resumed);
  m.pump();
  const std::string log = fieldTexts();
  const auto at = [&](const char* line) { return log.find(line); };
  ASSERT_NE(at(" - onPageHide"), std::string::npos) << log;
  EXPECT_LT(at(" - onPageHide"), at(" - onPageShow")) << log;
  EXPECT_LT(at(" - onPageShow"), at(" - onPaused")) << log;
  EXPECT_LT(at(" - onPaused"), at(" - onResumed")) << log;
  // This check completes the chain above. A missing line gives npos, the largest value, which
  // would pass as the right side of a "less than"; since the last line is present, the lines
  // compared before it are present too.
  EXPECT_NE(at(" - onResumed"), std::string::npos) << log;
  EXPECT_EQ(at("inactive"), std::string::npos) << log;

  // The arguments travel as JSON text and the page shows the decoded list, so "[1,2]" appears as
  // "[1, 2]", with a space. The row lies at the end of the list, hence the scrolling.
  hostSays("QuillaNotification", Value::map({{"name", "testQuillaEvent"}, {"args", "[1,2]"}}));
  scrollToEnd();
  EXPECT_TRUE(find::text("[1, 2]").exists());

  URLRouter::closePage();
  m.tester.pumpAndSettle();
  ASSERT_FALSE(find::text("Lifecycle").exists());
  EXPECT_EQ(NMBMethodChannelManager::instance().handlerCount(), handlersBefore);
  EXPECT_EQ(PageLifecycleBinding::observerCount(), observersBefore);
  EXPECT_EQ(bus().ownerCount("testQuillaEvent"), 0u);
  // Nothing reaches the page any more, and nothing fails.
  hostSays("onPageShow");
  hostSays("QuillaNotification", Value::map({{"name", "testQuillaEvent"}, {"args", "[3]"}}));
  m.tester.dispatcher().setLifecycleState(ui::AppLifecycleState::paused);
  m.pump();
  // An error in a late call could end as a crash report or as an exception held by the tester, so
  // both places are checked.
  EXPECT_TRUE(m.takeCrashReports().empty());
  EXPECT_EQ(m.tester.takeException(), nullptr);
}

TEST_F(DemoPageTest, TakesNoHostCall) {
  const auto reply = m.host.invoke("nimbo.container", "someUnknownCall");
  // Starts as a text, so that a null answer can be told from no answer at all. With the demo
  // page's handler registered, an unknown call must still be answered with null.
  Value answer("unset");
  reply.then([&](const Value& v) { answer = v; });
  m.tester.flush();
  EXPECT_EQ(answer, Value());
}

TEST_F(DemoPageTest, PostsTheParsedParametersAndShowsTheReplyData) {
  // The data is JSON text, as the host delivers it. The page prints the decoded value in map
  // notation, so the quotes are gone in the text looked for below.
  m.host.replyValue("doRequest", Value::map({{"data", R"({"id":"1000001","n":[1,2]})"}}));
  tapText("Post");
  const auto calls = m.host.callsTo("doRequest");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].arguments["method"], Value("POST"));
  EXPECT_EQ(calls[0].arguments["url"], Value(kProfile));
  EXPECT_EQ(calls[0].arguments["params"], Value::map({{"a", "1"}, {"b", "2"}}));
  EXPECT_NE(fieldTexts().find("{id: 1000001, n: [1, 2]}\n"), std::string::npos) << fieldTexts();

  // An error reply changes nothing on the page; neither does a reply with neither part.
  m.host.replyValue("doRequest", Value::map({{"error", R"({"msg":"x"})"}}));
  tapText("Get");
  m.host.replyValue("doRequest", Value::map({}));
  tapText("Get");
  // One Post and two Gets. The counts cover the whole test, as the calls are not cleared in
  // between.
  EXPECT_EQ(m.host.callsTo("doRequest").size(), 3u);
  EXPECT_EQ(m.host.callsTo("doRequest")[1].arguments["method"], Value("GET"));
  EXPECT_NE(fieldTexts().find("{id: 1000001, n: [1, 2]}\n"), std::string::npos) << fieldTexts();
  EXPECT_TRUE(m.takeCrashReports().empty());
}

TEST_F(DemoPageTest, ToastsOfTheChosenKind) {
  // The first tap sends a toast of the kind shown at the start, info. Tapping that name then
  // offers the other kinds, and after choosing dismiss the same button sends that one instead.
  tapText("Go", 1);
  m.tester.tap(find::text("info"));
  m.tester.pumpAndSettle();
  tapText("dismiss");
  ASSERT_TRUE(find::text("dismiss").exists());
  tapText("Go", 1);
  const auto info = m.host.callsTo("toast.info");
  ASSERT_EQ(info.size(), 1u);
  EXPECT_EQ(info[0].arguments["message"], Value("info：Hello world"));
  const auto dismiss = m.host.callsTo("toast.dismiss");
  ASSERT_EQ(dismiss.size(), 1u);
  // A dismiss has no message to show. Its arguments may not be a map at all, so that is tested
  // before the key is read.
  EXPECT_FALSE(dismiss[0].arguments.isMap() && dismiss[0].arguments["message"].isString());
}

TEST_F(DemoPageTest, LogsClickMarkWithTheParsedParameters) {
  tapText("Go", 2);
  // Only the last event counts, as opening the page may have logged others. The attributes are the
  // parsed form of the text source=art_works.
  EXPECT_EQ(m.logEvents().back(), "click_mark {source: art_works}");
}

TEST_F(DemoPageTest, TheRedBoxTurnsTheFirstAlertIntoTheSecondInTheSameSheet) {
  const std::size_t routesBefore = m.routes().size();
  scrollToEnd();
  // The last "Go" of the page is the second button of the alert row.
  m.tester.tap(find::text("Go").last());
  m.tester.pumpAndSettle();
  EXPECT_TRUE(find::text("友情提示").exists());
  EXPECT_TRUE(find::text("确定").exists());
  EXPECT_TRUE(find::text("删除").exists());
  const std::size_t withAlert = m.routes().size();
  // The sheet is a route of its own, so opening it adds one. The same number after the tap on the
  // red box proves that the sheet's content changed and no second sheet was laid over it.
  EXPECT_EQ(withAlert, routesBefore + 1);
  // The red box is the second of the two boxes under the message.
  const auto boxes = find::byWidgetPredicate([](const ui::Widget& w) {
    // The predicate is asked about widgets of many types, so the cast may give null, and only a
    // container has the colour to compare.
    const auto* c = dynamic_cast<const ui::Container*>(&w);
    return c && c->color == ui::Color(0xFFF44336);
  });
  m.tester.tap(boxes.first());
  m.tester.pumpAndSettle();
  EXPECT_EQ(m.routes().size(), withAlert);
  EXPECT_TRUE(find::text("友情提示").exists());
  EXPECT_TRUE(find::text("取消").exists());
  EXPECT_FALSE(find::text("确定").exists());
  EXPECT_FALSE(find::text("删除").exists());
}

TEST_F(DemoPageTest, TheBarsActionOnlyFlipsItsTitle) {
  // Drops the calls made while the page was opening, so the empty list at the end proves that
  // neither tap reached the host.
  m.host.clearCalls();
  // Searches inside the bar only, so that the same words elsewhere on the page are not taken for
  // its action.
  const auto action = [](const char* title) {
    return find::descendant(find::byType<NavBarWidget>(), find::text(title));
  };
  ASSERT_TRUE(action("清除").exists());
  m.tester.tap(action("清除"));
  m.tester.pumpAndSettle();
  EXPECT_TRUE(action("取消").exists());
  EXPECT_FALSE(action("清除").exists());
  m.tester.tap(action("取消"));
  m.tester.pumpAndSettle();
  EXPECT_TRUE(action("清除").exists());
  EXPECT_TRUE(m.host.calls().empty());
}

TEST_F(DemoPageTest, DeviceInfoShowsThePageAndBothPluginsAnswers) {
  EXPECT_EQ(fieldTexts().find("deviceInfo"), std::string::npos);
  bringIntoView(find::text("获取信息"));
  tapText("获取信息");
  // The text starts with the page's own URL. The device's name is the scripted "machine" value,
  // and the build number appears as buildId. The whole block is matched, with its tabs and line
  // breaks.
  EXPECT_NE(
      fieldTexts().find(kDemo + "\n\ndeviceInfo:\nname=iPhone15,2\tversion=17.1\tmanufacturer=Apple"
                                "\n\nappInfo:\nname=Nimbo\tpackageName=com.tavlin.nimbo"
                                "\tversion=7.60.0\tbuildId=123\n"),
      std::string::npos)
      << fieldTexts();
  // Each plugin was asked once, at start-up.
  EXPECT_EQ(m.host.callsTo("getDeviceInfo").size(), 1u);
  // Showing the information needs no new question, since the answers from the start are kept.
  EXPECT_EQ(m.host.callsTo("getAll").size(), 1u);
}

// Each button has to cause exactly one call with exactly these arguments. The hide and show
// buttons share a method and differ only in the flag.
TEST_F(DemoPageTest, TheNavbarRowDrivesTheHostsBar) {
  struct Case {
    const char* button;
    const char* method;
    std::string arguments;
  };
  const std::vector<Case> cases = {
      {"ChangeTitle", "navbar.setTitle", "{title: 一个title}"},
      {"hideNav", "navbar.setHidden", "{hidden: true}"},
      {"showNav", "navbar.setHidden", "{hidden: false}"},
      {"hideSep", "navbar.setSeparatorHidden", "{separatorHidden: true}"},
      {"showSep", "navbar.setSeparatorHidden", "{separatorHidden: false}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Needed because two neighbouring cases use the same method; without it the second one would
    // count two calls.
    m.host.clearCalls();
    bringIntoView(find::text(c.button));
    tapText(c.button);
    const auto calls = m.host.callsTo(c.method);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments.toString(), c.arguments);
  }
  m.host.clearCalls();
  bringIntoView(find::text("setShareMenu"));
  tapText("setShareMenu");
  const auto menu = m.host.callsTo("navbar.setMenu");
  ASSERT_EQ(menu.size(), 1u);
  const Value& items = menu[0].arguments["menuItems"];
  ASSERT_TRUE(items.isList());
  // Guards the reads of element 0 that follow.
  ASSERT_EQ(items.asList().size(), 1u);
  EXPECT_EQ(items.asList()[0]["type"], Value("share"));
  EXPECT_EQ(items.asList()[0]["screenshot_title"], Value("分享海报"));
  EXPECT_EQ(items.asList()[0]["platforms"].asList().size(), 8u);
  // Opened over the route page, the demo page is popped inside the module.
  tapText("closePage");
  // The page has another one beneath it, so closing it is a matter for the module's navigator and
  // the host is not asked.
  EXPECT_FALSE(find::text("Lifecycle").exists());
  EXPECT_TRUE(find::text("Route page").exists());
  EXPECT_TRUE(m.host.callsTo("URLRouter.closePage").empty());
}

TEST_F(DemoPageTest, TheStarRatingReportsEachScoreToTheDebugOutput) {
  std::vector<std::string> printed;
  // The sink is shared by the program and the new one refers to the local list, so the old one has
  // to be back before the test ends. Nothing between here and that line may return early.
  const auto previous =
      runtime::setDebugPrintSink([&](std::string_view text) { printed.emplace_back(text); });
  // Each star has a gesture detector of its own, counted from 0, so star(2) is the third.
  const auto star = [](int i) {
    return find::descendant(find::byType<StarRatingWidget>(), find::byType<ui::GestureDetector>())
        .at(static_cast<std::size_t>(i));
  };
  // The taps below go to screen coordinates, so the stars must be in view when their rectangles
  // are read.
  bringIntoView(find::byType<StarRatingWidget>());
  // The left half of the third star, then the right half of the fifth.
  m.tester.tapAt(m.tester.getRect(star(2)).topLeft() + ui::Offset(3, 6));
  m.tester.pumpAndSettle();
  m.tester.tapAt(m.tester.getRect(star(4)).topLeft() + ui::Offset(10, 6));
  m.tester.pumpAndSettle();
  runtime::setDebugPrintSink(previous);
  // Other code may print as well, so only the lines with the score's prefix are kept.
  std::vector<std::string> scores;
  for (const auto& line : printed)
    if (line.starts_with("当前评数：")) scores.push_back(line);
  // Each half star is worth one point: two full stars and the left half of the third make 5, and
  // the right half of the fifth makes 10.
  EXPECT_EQ(scores, (std::vector<std::string>{"当前评数：5.0", "当前评数：10.0"}));
}

TEST(RoutePage, ThreeButtonsOpenModulePagesAndOneAsksTheHost) {
  struct Case {
    const char* button;
    // Shown by the page opened inside the module; none: the host is asked.
    const char* shows;
    // Compared as a prefix, because the route's name may go on after the path.
    const char* route;
  };
  const std::vector<Case> cases = {
      {"quilla page1", "来自 quilla 的 page1", "/page1"},
      {"quilla page2", "page2", "/page2"},
      {"quilla demo", "Lifecycle", "/quilla_demo"},
      {"让子弹飞", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    ModuleTester m;
    // Only the last button gets to use this answer; for the other three the test demands that the
    // host is not asked at all.
    m.host.replyValue("URLRouter.routeURL", true);
    m.start(kRoute);
    m.tester.pumpAndSettle();
    const std::size_t routes = m.routes().size();
    m.tester.tap(find::text(c.button));
    m.tester.pumpAndSettle();
    const auto asked = m.host.callsTo("URLRouter.routeURL");
    if (c.shows) {
      EXPECT_TRUE(asked.empty());
      EXPECT_TRUE(find::text(c.shows).exists());
      ASSERT_EQ(m.routes().size(), routes + 1);
      EXPECT_TRUE(m.routes().back().starts_with(c.route)) << m.routes().back();
    } else {
      // The address is not one of the module's pages, so it is handed to the host and the module's
      // own routes stay as they are.
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_EQ(asked[0].arguments["url"], Value("tavlin://" + H + "/movie/1000002"));
      EXPECT_EQ(m.routes().size(), routes);
      EXPECT_TRUE(find::text("Route page").exists());
    }
  }
}

// The standard bar's back arrow has no text: it is a button named "Back", as the platform names
// its own, and takes the page back.
TEST(RoutePage, TheBackArrowOfAPushedPageIsTheButtonNamedBack) {
  ModuleTester m;
  // Held to the end of the test, because the arrow has no text and is found by its semantics label
  // alone.
  ui::SemanticsHandle semantics = m.tester.ensureSemantics();
  m.start(kRoute);
  m.tester.pumpAndSettle();
  EXPECT_FALSE(find::bySemanticsLabel("Back").exists()) << "nothing to go back to";
  m.tester.tap(find::text("quilla page1"));
  m.tester.pumpAndSettle();
  ASSERT_TRUE(find::text("来自 quilla 的 page1").exists());
  const auto back = find::bySemanticsLabel("Back");
  ASSERT_TRUE(back.exists());
  EXPECT_TRUE(m.tester.getSemantics(back).hasFlag(ui::SemanticsFlag::isButton));
  m.tester.tap(back);
  m.tester.pumpAndSettle();
  EXPECT_TRUE(find::text("Route page").exists());
  EXPECT_FALSE(find::text("来自 quilla 的 page1").exists());
}

// The developer pages drawn with real text in the dark theme read and fit.
TEST(DemoPagesInDark, TestPage1AndTheRoutePageReadAndFit) {
  runtime::testing::TempDir dir;
  // Declared outside the loop, so that it outlives the testers that draw with it. Whether a text
  // fits can only be judged with real glyph widths.
  const ui::testing::RealTextEngine realText;
  struct Case {
    const char* name;
    std::string url;
    std::vector<std::string> texts;
    // A text that lies on the page itself: light on the dark page.
    const char* onThePage;
  };
  const std::vector<Case> cases = {
      {"page1",
       "tavlin://" + H + "/quilla/page1",
       {"Page1", "来自 quilla 的 page1"},
       "来自 quilla 的 page1"},
      {"route",
       kRoute,
       {"Route page", "让子弹飞", "quilla page1", "quilla page2", "quilla demo"},
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModuleTester m;
    m.tester.setLogicalSize(ui::Size(390, 844));
    m.tester.setDevicePixelRatio(2);
    m.start(c.url, {"--theme", "dark"});
    m.tester.pumpAndSettle();
    // Named after the case, so the second screenshot does not overwrite the first.
    const auto path = dir.path() / (std::string(c.name) + "_dark.png");
    m.tester.screenshot(path.string());
    EXPECT_THAT(testing::takeScreenProblemTexts(m.tester), ::testing::IsEmpty());
    // A sign that an image was really written; file_size throws when the file is missing.
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    std::vector<std::string> painted = m.tester.paintedTexts();
    for (const std::string& text : c.texts) {
      EXPECT_NE(std::find(painted.begin(), painted.end(), text), painted.end()) << text;
    }
    if (!c.onThePage) continue;
    // Goes through the drawing commands of the last frame and keeps the paragraphs with exactly
    // this text. The route page names no such text, so its case has ended above.
    for (const auto* command : m.tester.lastFrame().drawCommands()) {
      if (command->op != ui::RecordingCanvas::Op::drawParagraph || !command->paragraph ||
          command->text() != c.onThePage)
        continue;
      // Luminance runs from 0 for black to 1 for white, so more than 0.5 means light text. Every
      // run of the paragraph has to pass, not just the first.
      for (const auto& run : command->paragraph->paintedRuns())
        EXPECT_GT(run.style.color->computeLuminance(), 0.5) << command->text();
    }
  }
}

TEST(TestPage2, RemovesExactlyTheRowsSelectedOnTheList) {
  ModuleTester m;
  // Tall enough that the first rows are all built.
  m.tester.setLogicalSize(ui::Size(400, 3000));
  m.start(kPage2);
  m.tester.pumpAndSettle();
  const std::string filler =
      " sfasfasfdsafasfdasfadsfsfasfasfdsafasfdasfadsfsfasfasfdsafasfdasfadsfsfasfasfdsafasfdasfads"
      "fasfdasfdsafadsfasfasfasdf";
  // Compares the full text of a row, so the finder for row 1 does not also match row 11.
  auto row = [&](int n) { return find::text(std::to_string(n) + filler); };
  // The rows are tapped out of order, and row 3 twice, which selects it and deselects it again. So
  // 2, 5 and 9 go, and 3 must still be there.
  for (int n : {5, 2, 9, 3, 3}) {
    m.tester.tap(row(n), false);
    m.tester.pumpAndSettle();
  }
  m.tester.tap(find::text("确定"));
  m.tester.pumpAndSettle();
  for (int n : {0, 1, 3, 4, 6, 7, 8, 10}) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(row(n).exists());
  }
  for (int n : {2, 5, 9}) {
    SCOPED_TRACE(n);
    EXPECT_FALSE(row(n).exists());
  }
}

TEST(TestPage2, TheNavigationBarToggleSwitchesSelectionMode) {
  ModuleTester m;
  m.start(kPage2);
  m.tester.pumpAndSettle();
  // Looks the widget up again at each call, since a rebuild replaces it and a kept reference would
  // show the old state.
  const auto toggle = [&]() -> const ToggleActionButton& {
    return m.tester.widget<ToggleActionButton>(find::byType<ToggleActionButton>());
  };
  // The page opens in selection mode.
  EXPECT_EQ(toggle().state, ToggleState::on);
  // The label names what a tap will do, not the current state: 取消 leaves selection mode while it
  // is on, 删除 enters it while it is off.
  EXPECT_TRUE(find::descendant(find::byType<ToggleActionButton>(), find::text("取消")).exists());
  m.tester.tap(find::descendant(find::byType<ToggleActionButton>(), find::text("取消")));
  m.tester.pumpAndSettle();
  EXPECT_EQ(toggle().state, ToggleState::off);
  EXPECT_TRUE(find::descendant(find::byType<ToggleActionButton>(), find::text("删除")).exists());
}

TEST(TestPage2Rows, DeletesByTheIndicesThatWereShown) {
  struct Case {
    const char* what;
    // Index and state. A row that was deselected stays in the selection with false, so a deletion
    // has to look at the state and not only at whether the index is there.
    std::vector<std::pair<int, bool>> selected;
    std::vector<std::int64_t> gone;
  };
  // The neighbours are the delicate case. Once row 7 is removed, the old row 8 stands at index 7,
  // so removing by the shown indices one after the other from the front would hit row 9. The index
  // 150 lies past the 100 rows and has to be ignored.
  const Case cases[] = {
      {"nothing selected", {}, {}},
      {"rows 5, 2 and 9", {{5, true}, {2, true}, {9, true}}, {2, 5, 9}},
      {"a row selected and deselected again", {{3, false}, {4, true}}, {4}},
      {"an index past the rows", {{150, true}, {0, true}}, {0}},
      {"neighbours", {{7, true}, {8, true}}, {7, 8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestPage2Rows rows;
    // Each number equals its index, so a removed row can be recognised by its value afterwards.
    for (std::int64_t i = 0; i < 100; ++i) rows.numbers.push_back(i);
    for (auto [index, on] : c.selected) rows.selected->set(index, on);
    rows.deleteIds();
    EXPECT_EQ(rows.numbers.size(), 100u - c.gone.size());
    for (std::int64_t n : c.gone) {
      EXPECT_EQ(std::count(rows.numbers.begin(), rows.numbers.end(), n), 0) << n;
    }
    // The numbers were ascending, so this proves that the rows left have kept their order.
    EXPECT_TRUE(std::is_sorted(rows.numbers.begin(), rows.numbers.end()));
    // The selection must be emptied with the deletion, as its indices would now point at other
    // rows.
    EXPECT_EQ(rows.selected->size(), 0u);
    EXPECT_FALSE(rows.selectMode);
  }
  // Indices are those of the list as shown: after a deletion, index 0 is the first row left.
  TestPage2Rows rows;
  // The first deletion at index 0 takes 10 and leaves {20, 30}. The second one at index 0 then
  // takes 20, so 30 remains.
  rows.numbers = {10, 20, 30};
  rows.selected->set(0, true);
  rows.deleteIds();
  rows.selected->set(0, true);
  rows.deleteIds();
  EXPECT_EQ(rows.numbers, (std::vector<std::int64_t>{30}));
}

// Confirming with an empty selection still leaves selection mode, but the rows stay.
TEST(TestPage2, OpensSelectingAndConfirmingAtOnceRemovesNothing) {
  ModuleTester m;
  m.start(kPage2);
  m.tester.pumpAndSettle();
  EXPECT_TRUE(find::text("取消").exists());
  EXPECT_TRUE(find::text("全部删除").exists());
  EXPECT_TRUE(find::textContaining("0 sfasf").exists());
  m.tester.tap(find::text("确定"));
  m.tester.pumpAndSettle();
  EXPECT_FALSE(find::text("全部删除").exists());
  // find::text compares the whole text, so the longer 全部删除 would not satisfy this check.
  EXPECT_TRUE(find::text("删除").exists());
  EXPECT_TRUE(find::textContaining("0 sfasf").exists());
  EXPECT_TRUE(find::textContaining("1 sfasf").exists());
}

TEST(TestPage2, DeletingAllEmptiesTheListAndLeavesSelectionMode) {
  ModuleTester m;
  m.start(kPage2);
  m.tester.pumpAndSettle();
  m.tester.tap(find::text("全部删除"));
  m.tester.pumpAndSettle();
  EXPECT_FALSE(find::textContaining("sfasf").exists());
  EXPECT_TRUE(find::text("删除").exists());
  // Enters selection mode once more, to see that switching modes on an empty list works and does
  // not bring the rows back.
  m.tester.tap(find::text("删除"));
  m.tester.pumpAndSettle();
  EXPECT_TRUE(find::text("全部删除").exists());
  EXPECT_FALSE(find::textContaining("sfasf").exists());
}

}  // namespace
}  // namespace app::demo_pages_test
