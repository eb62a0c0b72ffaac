/*
 * Checks the widget framework end to end: tests pump a widget tree through a WidgetTester, often
 * followed by a changed one, and look at what survived. Identity is observed through small probe
 * widgets whose states carry a serial number, write lifecycle events to a log, or count their
 * builds in a counter the test owns. Those logs and counters are shared pointers, so they can be
 * read after the widgets that wrote to them are gone. A pump must follow a state change before the
 * result shows on screen, and values to compare later are copied out before the next pump.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/errors.hpp"
#include "platform/ui/foundation/debug_checks.hpp"
#include "platform/ui/foundation/value_notifier.hpp"
#include "platform/ui/testing/finder_matchers.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/builder.hpp"
#include "platform/ui/widgets/error_widget.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/global_key.hpp"
#include "platform/ui/widgets/inherited_widget.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"
#include "platform/ui/widgets/stateless_widget.hpp"
#include "platform/ui/widgets/text.hpp"
#include "platform/ui/widgets/value_listenable_builder.hpp"

namespace ui {
namespace {

using testing::findsNothing;
using testing::findsOneWidget;
using testing::WidgetTester;
namespace find = testing::find;

using Log = std::vector<std::string>;

// A stateful widget that logs its state's lifecycle; each state gets a serial number.
struct ProbeArgs {
  KeyPtr key = {};
  std::string label = {};
  std::shared_ptr<Log> log = {};
};
class Probe : public WidgetWith<StatefulWidget, ProbeArgs> {
 public:
  using WidgetWith::WidgetWith;
  std::unique_ptr<StateBase> createState() const override;
};

// Runs on across the tests in this binary and is not reset, so a serial depends on what ran
// before. Compare serials with each other, not with fixed numbers.
int nextSerial = 0;

class ProbeState : public State<Probe> {
 public:
  // Taken once, when the state object is constructed: an equal serial before and after a pump
  // means the same object, a different one means createState() ran again.
  int serial = ++nextSerial;
  void note(const std::string& what) {
    if (widget().log) widget().log->push_back(widget().label + ":" + what);
  }
  void initState() override { note("initState"); }
  void didChangeDependencies() override { note("didChangeDependencies"); }
  void didUpdateWidget(const Probe&) override { note("didUpdateWidget"); }
  void deactivate() override { note("deactivate"); }
  void dispose() override {
    // Widget access must still work in dispose.
    note("dispose");
  }
  // Shows configuration and identity in one string: label b on the state with serial 1 gives
  // "b#1". Finding that text proves both which widget the state was given and which state built
  // it.
  WidgetPtr build(BuildContext&) override {
    note("build");
    return make<Text>(widget().label + "#" + std::to_string(serial));
  }
};

std::unique_ptr<StateBase> Probe::createState() const { return std::make_unique<ProbeState>(); }

// Another stateful type with the same shape, to test replacement on a type change.
class OtherProbe : public WidgetWith<StatefulWidget, ProbeArgs> {
 public:
  using WidgetWith::WidgetWith;
  std::unique_ptr<StateBase> createState() const override {
    return std::make_unique<ProbeState2>();
  }
  class ProbeState2 : public State<OtherProbe> {
    WidgetPtr build(BuildContext&) override { return make<Text>("other"); }
  };
};

int serialOf(WidgetTester& t, const KeyPtr& key) {
  return t.state<ProbeState>(find::byKey(key)).serial;
}

TEST(Framework, StateSurvivesRebuildWithSameTypeAndKeyAndIsReplacedOtherwise) {
  WidgetTester t;
  auto k1 = valueKey(1), k2 = valueKey(2);
  t.pumpWidget(make<Center>({.child = make<Probe>({.key = k1, .label = "a"})}));
  int first = serialOf(t, k1);

  // Same type, same key: the same state, told about the new widget.
  t.pumpWidget(make<Center>({.child = make<Probe>({.key = k1, .label = "b"})}));
  EXPECT_EQ(serialOf(t, k1), first);
  // One text covers both halves: the b comes from the new widget, the number from the old state.
  EXPECT_THAT(find::text("b#" + std::to_string(first)), findsOneWidget());

  // Different key: a new state.
  t.pumpWidget(make<Center>({.child = make<Probe>({.key = k2, .label = "b"})}));
  EXPECT_NE(serialOf(t, k2), first);
  EXPECT_THAT(find::byKey(k1), findsNothing());

  // Different type with the same key: replaced too.
  t.pumpWidget(make<Center>({.child = make<OtherProbe>({.key = k2})}));
  EXPECT_THAT(find::text("other"), findsOneWidget());
  EXPECT_THAT(find::byType<Probe>(), findsNothing());
}

TEST(Framework, KeyedChildrenKeepTheirStatesWhenReordered) {
  WidgetTester t;
  // Builds fresh Probe and key objects on each call, so states can be matched only by the value of
  // the key, not by object identity.
  auto row = [](std::vector<int> order) {
    WidgetList children;
    for (int i : order)
      children.push_back(make<Probe>({.key = valueKey(i), .label = std::to_string(i)}));
    return make<Column>({.children = children});
  };
  t.pumpWidget(row({1, 2, 3, 4}));
  std::vector<int> serials;
  for (int i = 1; i <= 4; ++i) serials.push_back(serialOf(t, valueKey(i)));

  // Moves in several ways at once: 4 jumps from last to first, 1 goes from index 0 to 2, 3 from 2
  // to 3, and 2 stays at index 1.
  t.pumpWidget(row({4, 2, 1, 3}));
  for (int i = 1; i <= 4; ++i)
    EXPECT_EQ(serialOf(t, valueKey(i)), serials[static_cast<std::size_t>(i - 1)]) << i;
  // The render children follow the new order too.
  EXPECT_LT(t.getRect(find::text("4#" + std::to_string(serials[3]))).top,
            t.getRect(find::text("2#" + std::to_string(serials[1]))).top);
  EXPECT_LT(t.getRect(find::text("1#" + std::to_string(serials[0]))).top,
            t.getRect(find::text("3#" + std::to_string(serials[2]))).top);

  // Removing one in the middle disposes only that one.
  t.pumpWidget(row({4, 1, 3}));
  EXPECT_FALSE(find::byKey(valueKey(2)).exists());
  EXPECT_EQ(serialOf(t, valueKey(3)), serials[2]);

  // Without keys, states stick to positions instead.
  auto unkeyed = [](std::vector<std::string> labels) {
    WidgetList children;
    for (auto& l : labels) children.push_back(make<Probe>({.label = l}));
    return make<Column>({.children = children});
  };
  t.pumpWidget(unkeyed({"x", "y"}));
  int firstSerial = t.state<ProbeState>(find::byType<Probe>().first()).serial;
  t.pumpWidget(unkeyed({"y", "x"}));
  // The serial stayed at position 0 while the label there changed from x to y: the state was
  // updated with the widget that took its place in the list.
  EXPECT_EQ(t.state<ProbeState>(find::byType<Probe>().first()).serial, firstSerial);
  EXPECT_EQ(t.widget<Probe>(find::byType<Probe>().first()).label, "y");
}

TEST(Framework, GlobalKeyReportsMountedAndUnmounted) {
  WidgetTester t;
  auto key = makeGlobalKey<ProbeState>("probe");
  EXPECT_EQ(key->currentContext(), nullptr);
  t.pumpWidget(make<Center>({.child = make<Probe>({.key = key, .label = "g"})}));
  ASSERT_NE(key->currentContext(), nullptr);
  ASSERT_NE(key->currentState(), nullptr);
  EXPECT_TRUE(key->currentState()->mounted());
  EXPECT_EQ(key->currentWidget(), &t.widget<Probe>(find::byKey(key)));
  int serial = key->currentState()->serial;

  // Moving the keyed widget to another parent in one frame keeps its state.
  t.pumpWidget(make<Column>(
      {.children = {make<Text>("above"),
                    make<Padding>({.padding = EdgeInsets::all(4),
                                   .child = make<Probe>({.key = key, .label = "g"})})}}));
  // The probe went from directly under a Center to under a Padding in a Column. Matching by
  // position would have made a new state here; the global key is what carries the old one over.
  ASSERT_NE(key->currentState(), nullptr);
  EXPECT_EQ(key->currentState()->serial, serial);

  t.pumpWidget(make<Text>("gone"));
  EXPECT_EQ(key->currentContext(), nullptr);
  EXPECT_EQ(key->currentState(), nullptr);
}

// The log is cleared between the pumps, so each comparison covers the whole sequence of one pump
// and would also fail on an extra call.
TEST(Framework, LifecycleCallsComeInOrder) {
  WidgetTester t;
  auto log = std::make_shared<Log>();
  t.pumpWidget(make<Center>({.child = make<Probe>({.label = "p", .log = log})}));
  EXPECT_EQ(*log, (Log{"p:initState", "p:didChangeDependencies", "p:build"}));

  log->clear();
  t.pumpWidget(make<Center>({.child = make<Probe>({.label = "p", .log = log})}));
  // The arguments are equal but the widget object is new, which is enough for an update and a
  // rebuild. initState and didChangeDependencies do not run again.
  EXPECT_EQ(*log, (Log{"p:didUpdateWidget", "p:build"}));

  log->clear();
  t.pumpWidget(make<Center>());
  EXPECT_EQ(*log, (Log{"p:deactivate", "p:dispose"}));
}

TEST(Framework, SetStateAfterDisposeIsAStateErrorAndGuardedCallbacksAreDropped) {
  WidgetTester t;
  auto key = makeGlobalKey<ProbeState>();
  t.pumpWidget(make<Probe>({.key = key, .label = "s"}));
  auto* element = dynamic_cast<StatefulElement*>(key->currentContext());
  ASSERT_NE(element, nullptr);
  // Shares ownership of the state so that the object outlives its unmounting. Without an owner
  // here, the calls made on it after the next pump could reach a destroyed object.
  std::shared_ptr<StateBase> kept = element->sharedState();
  int calls = 0;
  // Wraps the callback in a check made at call time, not when it is wrapped: the same late runs
  // once now and is a no-op after the pump below.
  auto late = kept->whileMounted([&] { ++calls; });
  late();
  EXPECT_EQ(calls, 1);

  t.pumpWidget(make<Text>("x"));
  // The key is cleared although kept still owns the object: it follows mounting, not the object's
  // lifetime.
  EXPECT_EQ(key->currentState(), nullptr);
  EXPECT_FALSE(kept->mounted());
  EXPECT_THROW(kept->setState(), runtime::StateError);
  late();  // a continuation arriving after dispose does nothing
  EXPECT_EQ(calls, 1);
}

// ---- inherited widgets ----

struct CounterScopeArgs {
  KeyPtr key = {};
  int value = 0;
  WidgetPtr child = {};
};
class CounterScope : public InheritedWidgetWith<CounterScopeArgs> {
 public:
  using InheritedWidgetWith::InheritedWidgetWith;
  // Decides whether dependents rebuild after an update: 1 to 2 gives true, 2 to 2 gives false. The
  // static_cast needs old to be a CounterScope, which holds because an element is updated only
  // with a widget of its own type.
  bool updateShouldNotify(const InheritedWidget& old) const override {
    return static_cast<const CounterScope&>(old).value != value;
  }
};

struct CountingArgs {
  KeyPtr key = {};
  bool depends = false;
  // Must be set: build() increments it without a null check.
  std::shared_ptr<int> builds = {};
};
class Counting : public WidgetWith<StatelessWidget, CountingArgs> {
 public:
  using WidgetWith::WidgetWith;
  // Counts first, then reads the scope. -1 means that no scope was read, either because depends is
  // false or because there is none above; the text is then "v-1".
  WidgetPtr build(BuildContext& context) const override {
    ++*builds;
    int v = -1;
    if (depends) {
      // The lookup itself registers this context as a dependent, so skipping the call is what
      // keeps the other Counting widget from being rebuilt.
      if (auto* s = context.dependOnInheritedWidgetOfExactType<CounterScope>()) v = s->value;
    }
    return make<Text>("v" + std::to_string(v));
  }
};

TEST(Framework, OnlyDependentsRebuildWhenAnInheritedWidgetChanges) {
  WidgetTester t;
  auto dependent = std::make_shared<int>(0), independent = std::make_shared<int>(0);
  // The children are the same widget objects each time, so only a dependency can rebuild them.
  WidgetPtr a = make<Counting>({.depends = true, .builds = dependent});
  WidgetPtr b = make<Counting>({.depends = false, .builds = independent});
  auto tree = [&](int value) {
    // The scope and the Column are new on each call, while a and b are the same objects; the
    // framework can stop at them when nothing else asks for a rebuild.
    return make<CounterScope>({.value = value, .child = make<Column>({.children = {a, b}})});
  };

  t.pumpWidget(tree(1));
  EXPECT_EQ(*dependent, 1);
  EXPECT_EQ(*independent, 1);
  EXPECT_TRUE(find::text("v1").exists());

  t.pumpWidget(tree(2));
  EXPECT_EQ(*dependent, 2);
  EXPECT_EQ(*independent, 1);
  EXPECT_TRUE(find::text("v2").exists());

  // An update that does not notify rebuilds nobody.
  t.pumpWidget(tree(2));
  EXPECT_EQ(*dependent, 2);
  EXPECT_EQ(*independent, 1);
}

// ---- lookups ----

class BasePanel : public WidgetWith<StatelessWidget, KeyedSubtreeArgs> {
 public:
  using WidgetWith::WidgetWith;
  WidgetPtr build(BuildContext&) const override { return child; }
};
class SpecialPanel : public BasePanel {
 public:
  using BasePanel::BasePanel;
};

TEST(Framework, AncestorLookupsFindExactTypesSubtypesAndStates) {
  WidgetTester t;
  // exact and state are expected to end up null as they start, so the check that sub was set is
  // also the proof that the builder ran.
  const Widget* exact = nullptr;
  const BasePanel* sub = nullptr;
  ProbeState* state = nullptr;
  auto probeKey = makeGlobalKey<ProbeState>();
  // Mounts a Probe that the next pump replaces. A ProbeState has thus existed in this tester, but
  // it is no ancestor of the Builder, and the state lookup must not find it.
  t.pumpWidget(make<Probe>({.key = probeKey, .label = "outer"}));
  t.pumpWidget(
      make<SpecialPanel>(KeyedSubtreeArgs{.child = make<Builder>([&](BuildContext& c) {
                                            exact = c.findAncestorWidgetOfExactType<BasePanel>();
                                            sub = c.findAncestorWidgetOfType<BasePanel>();
                                            state = c.findAncestorStateOfType<ProbeState>();
                                            return make<Text>("in");
                                          })}));
  EXPECT_EQ(exact, nullptr);  // the ancestor is a SpecialPanel, not exactly a BasePanel
  ASSERT_NE(sub, nullptr);
  EXPECT_NE(dynamic_cast<const SpecialPanel*>(sub), nullptr);
  EXPECT_EQ(state, nullptr);
}

// ---- errors ----

class Throwing : public WidgetWith<StatelessWidget, KeyedSubtreeArgs> {
 public:
  using WidgetWith::WidgetWith;
  WidgetPtr build(BuildContext&) const override { throw runtime::StateError("boom"); }
};

TEST(Framework, TheErrorHookReceivesABuildErrorInsteadOfACrash) {
  WidgetTester t;
  std::vector<ErrorDetails> seen;
  std::vector<ScreenProblem> problems;
  // One hook receives both kinds of report. screenProblemOf() gives a pointer for a screen problem
  // and null for an ordinary error, which sorts them into the two lists.
  ErrorHook previous = setErrorHook([&](const ErrorDetails& d) {
    if (const ScreenProblem* problem = screenProblemOf(d)) {
      problems.push_back(*problem);
    } else {
      seen.push_back(d);
    }
  });
  t.pumpWidget(make<Column>({.children = {make<Text>("before"), make<Throwing>(KeyedSubtreeArgs{}),
                                          make<Text>("after")}}));
  // Put back before the assertions: a failing ASSERT returns from the test at once, and the hook
  // refers to local vectors.
  setErrorHook(previous);

  // The error, and the error box that shows in the widget's place as a screen problem.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].kind(), ScreenProblemKind::errorBox);
  EXPECT_NE(problems[0].description().find("boom"), std::string::npos);
  EXPECT_NE(problems[0].where().find("ErrorWidget"), std::string::npos);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].library, "widgets library");
  EXPECT_NE(seen[0].context.find("Throwing"), std::string::npos);
  EXPECT_EQ(runtime::errorText(seen[0].exception), "Bad state: boom");
  // The rest of the tree is built, and the failed widget shows the error widget.
  EXPECT_TRUE(find::text("before").exists());
  EXPECT_TRUE(find::text("after").exists());
  EXPECT_TRUE(find::byType<ErrorWidget>().exists());
}

TEST(Framework, AFailedItemShowsAnEmptyBoxOfItsSizeWhenTheChecksAreOff) {
  for (bool checks : {false, true}) {
    SCOPED_TRACE(checks ? "checks on" : "checks off");
    WidgetTester t;
    DebugChecksScope scope(checks);
    // The Align passes loose constraints, so the SizedBox gets its own 120 x 40 instead of being
    // stretched to the view.
    t.pumpWidget(make<Align>(
        {.alignment = Alignment::topLeft(),
         .child = make<SizedBox>(
             {.width = 120, .height = 40, .child = make<Throwing>(KeyedSubtreeArgs{})})}));
    // The error is reported either way.
    EXPECT_EQ(runtime::errorText(t.takeException()), "Bad state: boom");
    EXPECT_EQ(t.getSize(find::byType<ErrorWidget>()), (Size{120, 40}));
    // With the checks on, the red box is a screen problem.
    EXPECT_EQ(t.takeScreenProblems().size(), checks ? 1u : 0u);
    // Users see an empty box; developers the red one with the error's text.
    std::size_t drawn = t.lastFrame().drawCommands().size();
    if (checks) {
      EXPECT_GT(drawn, 0u);
      // The leading :: picks googletest's namespace; plain testing means ui::testing here.
      EXPECT_THAT(t.paintedTexts(), ::testing::ElementsAre(::testing::HasSubstr("boom")));
    } else {
      // Align and SizedBox draw nothing themselves, so a single command would have to come from
      // the error widget.
      EXPECT_EQ(drawn, 0u);
    }
  }
}

TEST(Framework, AFailedItemAlongAnUnboundedAxisTakesAsLittleRoomAsAllowed) {
  WidgetTester t;
  // A column's children have no height bound: the error box takes none, and the column still
  // fits (no overflow; the error box is the one problem, though it has no height).
  t.pumpWidget(make<Column>(
      {.children = {make<Throwing>(KeyedSubtreeArgs{}), make<SizedBox>({.height = 20})}}));
  EXPECT_EQ(runtime::errorText(t.takeException()), "Bad state: boom");
  // The width is bounded by the 800-pixel view and is filled; the height has no bound, so the box
  // takes the minimum, 0.
  EXPECT_EQ(t.getSize(find::byType<ErrorWidget>()), (Size{800, 0}));
  const auto problems = t.takeScreenProblems();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].kind(), ScreenProblemKind::errorBox);
}

TEST(Framework, ErrorsInLayoutGoToTheHookToo) {
  WidgetTester t;
  // A flexible child in a column without a height bound cannot share room: reported, and the
  // column is still laid out.
  t.pumpWidget(make<UnconstrainedBox>(
      {.child = make<Column>({.children = {make<Expanded>(make<Text>("x"))}})}));
  auto errors = t.takeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].library, "rendering library");
  EXPECT_TRUE(find::text("x").exists());
}

// ---- rebuild scope ----

struct LeafArgs {
  KeyPtr key = {};
  std::shared_ptr<int> builds = {};
};
class CountingLeaf : public WidgetWith<StatefulWidget, LeafArgs> {
 public:
  using WidgetWith::WidgetWith;
  class LeafState : public State<CountingLeaf> {
   public:
    int value = 0;
    WidgetPtr build(BuildContext&) override {
      ++*widget().builds;
      return make<Text>(std::to_string(value));
    }
  };
  std::unique_ptr<StateBase> createState() const override { return std::make_unique<LeafState>(); }
};

TEST(Framework, SetStateOnALeafRebuildsOnlyThatLeaf) {
  WidgetTester t;
  constexpr int kLeaves = 200;
  std::vector<std::shared_ptr<int>> counts;
  WidgetList rows;
  auto target = makeGlobalKey<CountingLeaf::LeafState>();
  for (int i = 0; i < kLeaves; ++i) {
    counts.push_back(std::make_shared<int>(0));
    KeyPtr key = i == 57 ? KeyPtr(target) : valueKey(i);
    rows.push_back(
        make<Padding>({.padding = EdgeInsets::all(1),
                       .child = make<CountingLeaf>({.key = key, .builds = counts.back()})}));
  }
  // A view tall enough for every leaf (a 14-pixel line and its padding).
  t.setLogicalSize({800, kLeaves * 16.0});
  t.pumpWidget(make<Column>({.children = rows}));
  for (auto& c : counts) ASSERT_EQ(*c, 1);
  // The count runs on from earlier frames, so only the difference across the next pump means
  // something.
  std::size_t rebuildsBefore = t.binding().buildOwner().rebuildCount();

  // The change is made inside the setState callback, which marks the leaf for rebuilding; the
  // build itself waits for the pump.
  target->currentState()->setState([&] { target->currentState()->value = 7; });
  t.pump();
  for (int i = 0; i < kLeaves; ++i)
    EXPECT_EQ(*counts[static_cast<std::size_t>(i)], i == 57 ? 2 : 1) << i;
  // The leaf and its Text's component children only: nothing above it was rebuilt.
  EXPECT_LE(t.binding().buildOwner().rebuildCount() - rebuildsBefore, 2u);
  EXPECT_TRUE(find::text("7").exists());
}

TEST(Framework, ValueListenableBuilderRebuildsOnChangesOnly) {
  WidgetTester t;
  auto notifier = std::make_shared<ValueNotifier<int>>(1);
  int builds = 0;
  WidgetPtr constant = make<Text>("constant");
  t.pumpWidget(make<ValueListenableBuilder<int>>(
      {.valueListenable = notifier,
       .builder = [&](BuildContext&, const int& v, const WidgetPtr& child) -> WidgetPtr {
         ++builds;
         return make<Column>({.children = {make<Text>("value " + std::to_string(v)), child}});
       },
       .child = constant}));
  EXPECT_TRUE(find::text("value 1").exists());
  notifier->setValue(1);  // same value: no notification
  t.pump();
  EXPECT_EQ(builds, 1);
  notifier->setValue(2);
  t.pump();
  EXPECT_EQ(builds, 2);
  EXPECT_TRUE(find::text("value 2").exists());
  EXPECT_TRUE(find::text("constant").exists());
  // Once the builder is gone, changes reach nobody.
  t.pumpWidget(make<Text>("gone"));
  notifier->setValue(3);
  // Checks that unmounting removed the listener, not merely that it ignores the call.
  EXPECT_FALSE(notifier->hasListeners());
}

}  // namespace
}  // namespace ui
