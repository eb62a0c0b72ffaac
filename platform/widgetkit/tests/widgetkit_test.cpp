/*
 * Follows a widget from its provider's answer, through its configuration and bundle, to the
 * mounted widget tree. One configurable provider feeds the request tests, whose futures deliver
 * when the fake loop is flushed or advanced, so a check on an answer has to come after that step.
 * The rendering tests make their entries by hand and pump the result into a widget tester, which
 * leaves the provider out of what they check.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/runtime/debug_print.hpp"
#include "platform/runtime/testing/fake_loop.hpp"
#include "platform/ui/testing/finders.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/viewkit/color.hpp"
#include "platform/viewkit/text.hpp"
#include "platform/widgetkit/provider_requests.hpp"
#include "platform/widgetkit/widget.hpp"
#include "platform/widgetkit/widget_rendering.hpp"

namespace {

using runtime::seconds;
using viewkit::AnyView;
using viewkit::OperatingSystemVersion;
using widgetkit::AnyTimeline;
using widgetkit::AnyTimelineEntry;
using widgetkit::Completion;
using widgetkit::Timeline;
using widgetkit::TimelineProviderContext;
using widgetkit::TimelineReloadPolicy;
using widgetkit::WidgetFamily;

struct NoteEntry {
  runtime::Instant date;
  std::string note;
};

// Answers as told: at once, twice, from another thread, or never.
class NoteProvider final : public widgetkit::TimelineProvider<NoteEntry> {
 public:
  enum class Mode { once, twice, otherThread, never };
  explicit NoteProvider(Mode mode) : mode_(mode) {}

  NoteEntry placeholder(const TimelineProviderContext&) const override {
    return {runtime::FakeClock::kDefaultStart, "placeholder"};
  }
  void getSnapshot(const TimelineProviderContext&, Completion<NoteEntry> done) const override {
    answer(done, NoteEntry{runtime::FakeClock::kDefaultStart, "snapshot"},
           NoteEntry{runtime::FakeClock::kDefaultStart, "second snapshot"});
  }
  // The first entry's note is the name of the family in the context, so a test can tell from the
  // answer that the context reached the provider.
  void getTimeline(const TimelineProviderContext& context,
                   Completion<Timeline<NoteEntry>> done) const override {
    const auto start = runtime::FakeClock::kDefaultStart;
    Timeline<NoteEntry> first{
        {{start, std::string(widgetkit::toString(context.family))}, {start + seconds(60), "later"}},
        TimelineReloadPolicy::after(start + seconds(7200))};
    // The second timeline is empty on purpose: if it were delivered in place of the first, the
    // count of two entries would fail.
    answer(done, first, Timeline<NoteEntry>{{}, TimelineReloadPolicy::never()});
  }

 private:
  // Works for entries and timelines alike. The second value is used in the twice mode alone, and
  // what the caller hears after that is up to the completion handler.
  template <class T>
  void answer(const Completion<T>& done, T value, T second) const {
    switch (mode_) {
      case Mode::once:
        done(std::move(value));
        break;
      case Mode::twice:
        done(std::move(value));
        done(std::move(second));
        break;
      case Mode::otherThread:
        // The thread has its own copies of the handler and the value. Joining it means that the
        // answer has been given before the provider returns, so a single flush of the loop is
        // enough to deliver it.
        std::thread([done, value] { done(value); }).join();
        break;
      // The handler is dropped without an answer, which leaves the request to its time-out.
      case Mode::never:
        break;
    }
  }
  Mode mode_;
};

// Shows the note and the family name joined by an at sign, such as "n@systemSmall", so one painted
// text proves that both the entry and the environment arrived.
struct NoteView : viewkit::View<NoteView> {
  NoteEntry entry;
  AnyView body(const viewkit::EnvironmentValues& env) const {
    // The family comes from the environment, as the system sets it.
    return viewkit::Text(entry.note + "@" +
                         std::string(widgetkit::toString(env.get<widgetkit::WidgetFamilyKey>())));
  }
};

// Kind, provider and view in one configuration. The kind "NoteWidget" is the name that appears in
// the time-out and repeated-call messages checked below.
widgetkit::WidgetConfiguration noteConfiguration(NoteProvider::Mode mode) {
  return widgetkit::StaticConfiguration("NoteWidget", NoteProvider(mode), [](const NoteEntry& e) {
    return NoteView{{}, e};
  });
}

TEST(WidgetFamilyTest, SizesAndNamesOfEveryFamily) {
  struct Row {
    WidgetFamily family;
    const char* name;
    double width, height;
    bool accessory;
  };
  const Row rows[] = {
      {WidgetFamily::systemSmall, "systemSmall", 170, 170, false},
      {WidgetFamily::systemMedium, "systemMedium", 364, 170, false},
      {WidgetFamily::systemLarge, "systemLarge", 364, 382, false},
      {WidgetFamily::systemExtraLarge, "systemExtraLarge", 715, 330, false},
      {WidgetFamily::accessoryCircular, "accessoryCircular", 76, 76, true},
      {WidgetFamily::accessoryRectangular, "accessoryRectangular", 172, 76, true},
      {WidgetFamily::accessoryInline, "accessoryInline", 257, 26, true},
  };
  // Comparing the counts makes a newly added family fail here until it has a row of its own.
  ASSERT_EQ(widgetkit::allWidgetFamilies().size(), std::size(rows));
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(widgetkit::widgetSize(r.family), (ui::Size{r.width, r.height}));
    EXPECT_EQ(widgetkit::toString(r.family), r.name);
    // The name has to lead back to the same family, so together with the check above it the two
    // conversions are each other's inverse for all the rows.
    EXPECT_EQ(widgetkit::widgetFamilyNamed(r.name), r.family);
    EXPECT_EQ(widgetkit::isAccessoryFamily(r.family), r.accessory);
  }
  // A name must match in full: "medium" is not taken for systemMedium.
  EXPECT_EQ(widgetkit::widgetFamilyNamed("medium"), std::nullopt);
}

TEST(TimelineReloadPolicyTest, TextForms) {
  // 2 * 3600 + 5 is 7205 s, which is 02:00:05 after the default start at midnight.
  const auto at = runtime::FakeClock::kDefaultStart + seconds(2 * 3600 + 5);
  EXPECT_EQ(TimelineReloadPolicy::after(at).toString(), "after 2026-01-01T02:00:05Z");
  EXPECT_EQ(TimelineReloadPolicy::after(at).date(), at);
  EXPECT_EQ(TimelineReloadPolicy::atEnd().toString(), "atEnd");
  EXPECT_EQ(TimelineReloadPolicy::never().toString(), "never");
  EXPECT_EQ(TimelineReloadPolicy::never().date(), std::nullopt);
  EXPECT_NE(TimelineReloadPolicy::atEnd(), TimelineReloadPolicy::never());
}

// Both requests are made before the loop runs, and one flush then delivers both. The answers are
// posted tasks, so nothing has arrived when the request functions return.
TEST(ProviderRequestTest, TimelineAndSnapshotArriveWithTheirEntryViews) {
  runtime::testing::FakeLoop loop;
  auto config = noteConfiguration(NoteProvider::Mode::once);
  // Optional, so that an answer that never came is told apart from an empty one.
  std::optional<AnyTimeline> timeline;
  widgetkit::requestTimeline(config, TimelineProviderContext::forFamily(WidgetFamily::systemMedium),
                             seconds(10))
      .then([&](const AnyTimeline& t) { timeline = t; });
  std::optional<AnyTimelineEntry> snapshot;
  widgetkit::requestSnapshot(config, {}, seconds(10)).then([&](const AnyTimelineEntry& e) {
    snapshot = e;
  });
  loop.flush();
  ASSERT_TRUE(timeline);
  ASSERT_EQ(timeline->entries.size(), 2u);
  // The family given in the request's context comes back as the note.
  EXPECT_EQ(timeline->entries[0].as<NoteEntry>()->note, "systemMedium");
  EXPECT_EQ(timeline->entries[1].date, runtime::FakeClock::kDefaultStart + seconds(60));
  EXPECT_EQ(timeline->policy,
            TimelineReloadPolicy::after(runtime::FakeClock::kDefaultStart + seconds(7200)));
  EXPECT_EQ(timeline->entries[0].as<int>(), nullptr);
  ASSERT_TRUE(snapshot);
  EXPECT_EQ(snapshot->as<NoteEntry>()->note, "snapshot");
  EXPECT_EQ(config.provider().placeholder({}).as<NoteEntry>()->note, "placeholder");
  // Nothing is left waiting: the time-out timers went with the answers.
  EXPECT_EQ(loop.loop().pendingTimerCount(), 0u);
}

// The provider completes both requests twice. The first answers must arrive unchanged, and the
// debug print must report one repeat for each request.
TEST(ProviderRequestTest, ASecondCompletionIsIgnoredAndReported) {
  runtime::testing::FakeLoop loop;
  std::vector<std::string> printed;
  // The sink is shared by the process, and this one writes to a local vector, so the former sink
  // has to return before the function ends.
  auto previous = runtime::setDebugPrintSink([&](std::string_view t) { printed.emplace_back(t); });
  auto config = noteConfiguration(NoteProvider::Mode::twice);
  int answers = 0;
  std::string note;
  widgetkit::requestSnapshot(config, {}, seconds(10)).then([&](const AnyTimelineEntry& e) {
    ++answers;
    note = e.as<NoteEntry>()->note;
  });
  widgetkit::requestTimeline(config, {}, seconds(10)).then([&](const AnyTimeline& t) {
    ++answers;
    EXPECT_EQ(t.entries.size(), 2u);
  });
  loop.flush();
  // Restored before the first ASSERT, since a failing ASSERT leaves the function at once and would
  // skip a restore placed further down.
  runtime::setDebugPrintSink(previous);
  // One answer from the snapshot and one from the timeline; a repeat that got through would make
  // it three or more.
  EXPECT_EQ(answers, 2);
  EXPECT_EQ(note, "snapshot");
  ASSERT_EQ(printed.size(), 2u);
  EXPECT_NE(printed[0].find("snapshot of NoteWidget was completed more than once"),
            std::string::npos);
  EXPECT_NE(printed[1].find("timeline of NoteWidget"), std::string::npos);
}

// The time is the fake loop's, so the 30 s pass at once. A timeline arriving here is itself a
// failure.
TEST(ProviderRequestTest, AProviderThatNeverAnswersTimesOutOnTheVirtualClock) {
  runtime::testing::FakeLoop loop;
  auto config = noteConfiguration(NoteProvider::Mode::never);
  std::string error;
  widgetkit::requestTimeline(config, {}, seconds(30))
      .then([](const AnyTimeline&) { ADD_FAILURE() << "no timeline was given"; })
      .catchError([&](std::exception_ptr e) {
        // The error comes as an exception pointer, and rethrowing it is the way to learn its type.
        // The text is filled in only for ProviderTimeout, so another kind of error cannot satisfy
        // the last check.
        try {
          std::rethrow_exception(e);
        } catch (const widgetkit::ProviderTimeout& t) {
          error = t.toString();
        }
      });
  // At 29 s of 30 the request must still be open; the next second reaches the limit exactly, which
  // already counts as timed out.
  loop.advance(seconds(29));
  EXPECT_EQ(error, "");
  loop.advance(seconds(1));
  EXPECT_EQ(error, "ProviderTimeout: the timeline of NoteWidget did not complete within 30 s");
}

TEST(ProviderRequestTest, AnAnswerFromAnotherThreadArrivesOnTheLoop) {
  runtime::testing::FakeLoop loop;
  auto config = noteConfiguration(NoteProvider::Mode::otherThread);
  // The test's own thread runs the loop, so its id is what the callback has to see, although the
  // handler was called from a different thread.
  const auto loopThread = std::this_thread::get_id();
  bool arrived = false;
  widgetkit::requestSnapshot(config, {}, seconds(10)).then([&](const AnyTimelineEntry&) {
    EXPECT_EQ(std::this_thread::get_id(), loopThread);
    arrived = true;
  });
  // The provider's thread has ended by now, but its answer is still waiting as a task until this
  // flush.
  loop.flush();
  EXPECT_TRUE(arrived);
}

// The families depend on the system version passed to body: medium alone before 16, medium and the
// rectangular accessory from 16 on.
class NoteWidget final : public widgetkit::Widget {
 public:
  explicit NoteWidget(std::string kind) : kind_(std::move(kind)) {}
  std::string kind() const override { return kind_; }
  widgetkit::WidgetConfiguration body(const OperatingSystemVersion& os) const override {
    auto config = noteConfiguration(NoteProvider::Mode::once).configurationDisplayName("Notes");
    return os.isAtLeast(16) ? config.supportedFamilies(
                                  {WidgetFamily::systemMedium, WidgetFamily::accessoryRectangular})
                            : config.supportedFamilies({WidgetFamily::systemMedium});
  }

 private:
  std::string kind_;
};

// Makes its list anew on every call: "A" for any version, with "B" added from 17 on. The same
// bundle object can therefore answer for several versions.
class NoteBundle final : public widgetkit::WidgetBundle {
 public:
  std::vector<std::shared_ptr<const widgetkit::Widget>> body(
      const OperatingSystemVersion& os) const override {
    std::vector<std::shared_ptr<const widgetkit::Widget>> out{std::make_shared<NoteWidget>("A")};
    if (os.isAtLeast(17)) out.push_back(std::make_shared<NoteWidget>("B"));
    return out;
  }
};

// The main function registers the bundle and returns 0, and the later lines work on the registered
// object. They ask it about several versions in turn, so a list remembered from the first question
// would fail.
TEST(WidgetBundleTest, TheBundleDecidesByTheSystemVersionEachTimeItIsAsked) {
  EXPECT_EQ(widgetkit::widgetBundleMain<NoteBundle>(), 0);
  auto bundle = widgetkit::registeredWidgetBundle();
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->body({16, 4}).size(), 1u);
  EXPECT_EQ(bundle->body({17, 0}).size(), 2u);
  // The search by kind goes through the list for the given version, so "B" is not found on 16 even
  // though the bundle has it on 17.
  EXPECT_EQ(widgetkit::widgetOfKind(*bundle, "B", {16}), nullptr);
  auto b = widgetkit::widgetOfKind(*bundle, "B", {17});
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->body({17}).supports(WidgetFamily::accessoryRectangular));
  // "A" is in the list for every version, which is what allows the result to be dereferenced
  // without a check. On 15 the widget offers medium alone.
  EXPECT_FALSE(widgetkit::widgetOfKind(*bundle, "A", {15})
                   ->body({15})
                   .supports(WidgetFamily::accessoryRectangular));
  EXPECT_EQ(b->body({17}).displayName(), "Notes");
  // Major and minor are compared together: 16.4 is at least 16.4, but a minor number does not lift
  // it to 17.
  EXPECT_TRUE(OperatingSystemVersion({16, 4}).isAtLeast(16, 4));
  EXPECT_FALSE(OperatingSystemVersion({16, 4}).isAtLeast(17));
}

TEST(WidgetConfigurationTest, ContentMarginsBySystemFamilyAndModifier) {
  auto config = noteConfiguration(NoteProvider::Mode::once);
  // Four is the default, because this configuration never names its families.
  EXPECT_EQ(config.families().size(), 4u);
  EXPECT_TRUE(config.isContainerBackgroundRemovable());
  // The modifiers give back a changed configuration and leave the one they are called on as it
  // was. The cases below rely on that, as they still expect margins from the original.
  const auto fixed = config.contentMarginsDisabled().containerBackgroundRemovable(false);
  EXPECT_FALSE(fixed.isContainerBackgroundRemovable());
  struct Case {
    OperatingSystemVersion os;
    WidgetFamily family;
    bool disabled;
    double margin;
  };
  // Only the first case has a margin, 16 on each side. The others lose it for one reason each: the
  // modifier, a system before 17, or an accessory family, which has none even on 18.
  for (const Case& c : {Case{{17}, WidgetFamily::systemSmall, false, 16},
                        Case{{17}, WidgetFamily::systemSmall, true, 0},
                        Case{{16}, WidgetFamily::systemLarge, false, 0},
                        Case{{18}, WidgetFamily::accessoryRectangular, false, 0}}) {
    SCOPED_TRACE(std::string(widgetkit::toString(c.family)) + " on " +
                 std::to_string(c.os.majorVersion));
    const auto& which = c.disabled ? fixed : config;
    EXPECT_EQ(which.contentMargins(c.family, c.os), ui::EdgeInsets::all(c.margin));
  }
}

// Wraps a ready view as an entry. The date and the value stay empty, so it suits rendering, which
// takes the view, and not code that reads the entry back with as().
AnyTimelineEntry entryOf(AnyView view) {
  AnyTimelineEntry entry;
  entry.view = [view] { return view; };
  return entry;
}

TEST(WidgetRenderingTest, ATapOpensTheOutermostWidgetURLThroughTheHostHook) {
  ui::testing::WidgetTester tester;
  std::vector<std::string> opened;
  widgetkit::WidgetEnvironment env;
  env.family = WidgetFamily::systemMedium;
  env.openURL = [&](const foundation::URL& url) { opened.push_back(url.absoluteString()); };
  auto outer = foundation::URL::URLWithString("app://outer");
  auto inner = foundation::URL::URLWithString("app://inner");
  auto config = noteConfiguration(NoteProvider::Mode::once);
  // The modifier applied last is the outermost, so the order of the calls, inner and then outer,
  // decides which address wins.
  auto rendered = widgetkit::renderWidget(
      config, entryOf(viewkit::Text("hello").widgetURL(inner).widgetURL(outer)), env);
  EXPECT_EQ(rendered.size, (ui::Size{364, 170}));
  ASSERT_TRUE(rendered.widgetURL);
  EXPECT_EQ(rendered.widgetURL->absoluteString(), "app://outer");
  tester.pumpWidget(ui::make<ui::Center>(ui::CenterArgs{.child = rendered.widget}));
  tester.tap(ui::testing::find::text("hello"));
  EXPECT_EQ(opened, std::vector<std::string>{"app://outer"});

  // Without a URL a tap opens nothing.
  auto plain = widgetkit::renderWidget(config, entryOf(viewkit::Text("plain")), env);
  EXPECT_FALSE(plain.widgetURL);
  tester.pumpWidget(ui::make<ui::Center>(ui::CenterArgs{.child = plain.widget}));
  tester.tap(ui::testing::find::text("plain"));
  // Still the one address from the first tap: the list is not cleared in between, so a second
  // opening would make it two.
  EXPECT_EQ(opened.size(), 1u);
}

TEST(WidgetRenderingTest, TheEnvironmentReachesTheViewsAndMarginsInsetTheContent) {
  ui::testing::WidgetTester tester;
  auto config = noteConfiguration(NoteProvider::Mode::once);
  widgetkit::WidgetEnvironment env;
  env.family = WidgetFamily::systemSmall;
  env.operatingSystemVersion = {17};
  // A colour fills what it is offered: the widget less the system's margins.
  auto entry = entryOf(AnyView(NoteView{{}, {{}, "n"}}).font(viewkit::Font::system(8)));
  tester.pumpWidget(ui::make<ui::Center>(
      ui::CenterArgs{.child = widgetkit::renderWidget(config, entry, env).widget}));
  EXPECT_EQ(tester.paintedTexts(), std::vector<std::string>{"n@systemSmall"});

  auto filled = entryOf(viewkit::Color::red());
  tester.pumpWidget(ui::make<ui::Center>(
      ui::CenterArgs{.child = widgetkit::renderWidget(config, filled, env).widget}));
  // 170 less 16 on both sides is 138. The last coloured box is taken because the widget's
  // background can be a coloured box as well, and it comes before the content.
  EXPECT_EQ(tester.getSize(ui::testing::find::byType<ui::ColoredBox>().last()),
            (ui::Size{138, 138}));
  env.operatingSystemVersion = {16};
  tester.pumpWidget(ui::make<ui::Center>(
      ui::CenterArgs{.child = widgetkit::renderWidget(config, filled, env).widget}));
  // On 16 the system adds no margins, so the same colour fills the whole 170 by 170.
  EXPECT_EQ(tester.getSize(ui::testing::find::byType<ui::ColoredBox>().last()),
            (ui::Size{170, 170}));
}

TEST(WidgetRenderingTest, TheContainerBackgroundIsTheWidgetsFromSeventeenOn) {
  ui::testing::WidgetTester tester;
  auto config = noteConfiguration(NoteProvider::Mode::once);
  widgetkit::WidgetEnvironment env;
  auto entry = entryOf(viewkit::Text("x").containerBackground(viewkit::Color::blue()));
  // Reads the mounted tree afresh at each call, so it has to be called after the pump whose
  // colours are wanted.
  auto colours = [&] {
    std::vector<std::uint32_t> out;
    for (auto* e : ui::testing::find::byType<ui::ColoredBox>().evaluate()) {
      out.push_back(static_cast<const ui::ColoredBox&>(e->widget()).color.value());
    }
    return out;
  };
  env.operatingSystemVersion = {17};
  tester.pumpWidget(ui::make<ui::Center>(
      ui::CenterArgs{.child = widgetkit::renderWidget(config, entry, env).widget}));
  // The whole list is compared: blue must be the only coloured box, so a system background left
  // underneath would fail too.
  EXPECT_EQ(colours(), std::vector<std::uint32_t>{viewkit::Color::blue().value.value()});
  env.operatingSystemVersion = {16};
  tester.pumpWidget(ui::make<ui::Center>(
      ui::CenterArgs{.child = widgetkit::renderWidget(config, entry, env).widget}));
  // On 16 the view's blue is not drawn at all, and the system's white takes its place.
  EXPECT_EQ(colours(), std::vector<std::uint32_t>{0xFFFFFFFF});
}

}  // namespace
