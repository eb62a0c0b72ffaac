/*
 * Drives a RefreshView in a widget tester with jumps, drags and controller calls, and checks the
 * modes, the number of callbacks and where things are drawn. The callbacks only count and hand
 * back futures that are mostly complete already, so a task that stays open shows that the
 * controller decides its end. Callbacks run from a microtask, so a test pumps before it reads a
 * count. The helpers share a trigger offset of 50 and rows 50 high, which the expected positions
 * are worked out from.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/refresh/classic_indicator.hpp"
#include "platform/refresh/footer_locator.hpp"
#include "platform/refresh/header_locator.hpp"
#include "platform/refresh/refresh_view.hpp"
#include "platform/ui/scrolling/scroll_view.hpp"
#include "platform/ui/scrolling/sliver_list.hpp"
#include "platform/ui/scrolling/sliver_persistent_header.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/text.hpp"

namespace refresh {
namespace {

using runtime::milliseconds;
using ui::make;
using ui::testing::WidgetTester;
namespace find = ui::testing::find;

IndicatorSettings settings(IndicatorPosition position,
                           std::optional<double> infinite = std::nullopt) {
  // The processed duration of 0 makes a finished task go back at once, without a timer to wait
  // for.
  return {.triggerOffset = 50,
          .clamping = false,
          .processedDuration = runtime::Duration(0),
          .position = position,
          .infiniteOffset = infinite,
          .extent = 52};
}

// A footer that shows its mode and result as text.
FooterPtr textFooter(IndicatorPosition position, std::optional<double> infinite) {
  return std::make_shared<BuilderFooter>(
      settings(position, infinite),
      [](ui::BuildContext&, const IndicatorState& s) -> ui::WidgetPtr {
        // Tested before the offset, because the end mark has to show even when nothing is pulled.
        if (s.result == IndicatorResult::noMore)
          return make<ui::SizedBox>({.height = 50, .child = make<ui::Text>("the end")});
        if (s.offset <= 0) return ui::SizedBox::shrink();
        // The indicator opens a pixel at a time: its label fades where it has no room yet.
        return make<ui::SizedBox>(
            {.height = s.offset,
             .child = make<ui::Text>(toString(s.mode),
                                     ui::TextArgs{.overflow = ui::TextOverflow::fade})});
      });
}

// The box is taller than the pull by 52. Its lower edge follows the content, so at an offset of 50
// it is 102 high and reaches from -52 to 50.
HeaderPtr textHeader() {
  return std::make_shared<BuilderHeader>(
      settings(IndicatorPosition::behind),
      [](ui::BuildContext&, const IndicatorState& s) -> ui::WidgetPtr {
        return make<ui::SizedBox>(
            {.height = s.offset + 52, .child = make<ui::Text>(toString(s.mode))});
      });
}

// The fixed height keeps the arithmetic simple: 30 rows are 1500 high, and row i starts at 50
// times i.
ui::IndexedWidgetBuilder rows() {
  return [](ui::BuildContext&, int i) -> ui::WidgetPtr {
    return make<ui::SizedBox>({.height = 50, .child = make<ui::Text>("row " + std::to_string(i))});
  };
}

struct Fixture {
  WidgetTester t;
  // Both ends are finished by the controller here, so the completed futures returned below do not
  // end a task.
  std::shared_ptr<RefreshController> controller = std::make_shared<RefreshController>(true, true);
  std::shared_ptr<ui::ScrollController> scroll = std::make_shared<ui::ScrollController>();
  int loads = 0;
  int refreshes = 0;

  // onLoad is always set, so a null footer means the default one and not none. The header works
  // only with withHeader, which also sets onRefresh.
  void pumpList(FooterPtr footer, int count, bool withHeader = false, bool locator = false) {
    ui::WidgetList slivers = {ui::SliverList::builder(rows(), count)};
    // The locator comes after the list, so the footer is laid out as the last part of the content.
    if (locator) slivers.push_back(make<FooterLocator>());
    RefreshViewArgs args{
        .controller = controller,
        .header = withHeader ? textHeader() : nullptr,
        .footer = footer,
        .onLoad =
            [this] {
              ++loads;
              return runtime::Future<void>::value();
            },
        .child = make<ui::CustomScrollView>({.controller = scroll, .slivers = slivers})};
    if (withHeader)
      args.onRefresh = [this] {
        ++refreshes;
        return runtime::Future<void>::value();
      };
    t.pumpWidget(make<RefreshView>(args));
  }
};

TEST(RefreshView, ALoadMoreFooterFiresOnceInItsRangeAndAgainOnlyAfterTheControllerFinishes) {
  Fixture f;
  f.pumpList(textFooter(IndicatorPosition::behind, 300), 30);
  double max = f.scroll->position().maxScrollExtent();
  EXPECT_EQ(max, 900);
  f.scroll->jumpTo(400);  // 500 from the end: out of range
  f.t.pump();
  EXPECT_EQ(f.loads, 0);
  f.scroll->jumpTo(650);  // 250 from the end: in range
  f.t.pump();
  EXPECT_EQ(f.loads, 1);
  EXPECT_EQ(f.controller->footerState().mode, IndicatorMode::processing);
  // These jumps all move toward the end and stay within range, but the footer is processing, so
  // none of them may load.
  for (double to : {700.0, 800.0, 900.0}) {
    f.scroll->jumpTo(to);
    f.t.pump();
  }
  EXPECT_EQ(f.loads, 1);
  f.controller->finishLoad();
  f.t.pumpAndSettle();
  EXPECT_EQ(f.controller->footerState().mode, IndicatorMode::inactive);
  // Back from 900 to 850 is a negative delta and loads nothing; on to 880 is +30 with 20 left,
  // which does.
  f.scroll->jumpTo(850);
  f.scroll->jumpTo(880);
  f.t.pump();
  EXPECT_EQ(f.loads, 2);
}

TEST(RefreshView, NoMoreShowsTheEndStateAndLoadsNothingFurther) {
  Fixture f;
  f.pumpList(textFooter(IndicatorPosition::locator, 300), 30, false, true);
  // Leaves 200 to the end, within the infinite offset of 300.
  f.scroll->jumpTo(700);
  f.t.pump();
  EXPECT_EQ(f.loads, 1);
  f.controller->finishLoad(IndicatorResult::noMore);
  f.t.pumpAndSettle();
  EXPECT_EQ(f.controller->footerState().result, IndicatorResult::noMore);
  // The end mark takes its place after the last row, as part of the content.
  f.scroll->jumpTo(f.scroll->position().maxScrollExtent());
  // Builds the end of the list, which has to be laid out before its rectangles can be compared.
  f.t.pump();
  EXPECT_TRUE(find::text("the end").exists());
  EXPECT_EQ(f.t.getRect(find::text("the end")).top, f.t.getRect(find::text("row 29")).bottom);
  // Scrolling and pulling at the end fire nothing.
  f.t.dragFrom({400, 500}, {0, -300});
  f.t.pumpAndSettle();
  f.scroll->jumpTo(100);
  // A positive delta that lands within range: it would load if the no-more result did not block
  // it.
  f.scroll->jumpTo(800);
  f.t.pump();
  EXPECT_EQ(f.loads, 1);
  // Until the footer is reset.
  f.controller->resetFooter();
  // The step back to 700 loads nothing; the step on to 760 has a positive delta and does.
  f.scroll->jumpTo(700);
  f.scroll->jumpTo(760);
  f.t.pump();
  EXPECT_EQ(f.loads, 2);
}

TEST(RefreshView, PullingPastTheTriggerRefreshesAndHoldsTheContentUntilFinished) {
  Fixture f;
  f.pumpList(nullptr, 30, true);
  std::vector<IndicatorMode> seen;
  ui::testing::TestGesture g = f.t.startGesture({400, 100});
  for (int i = 0; i < 10; ++i) {
    // Moves in small steps and records the mode after each frame. One step of 30 is less than the
    // trigger offset of 50, so the first mode cannot be armed yet.
    g.moveBy({0, 30});
    f.t.pump(milliseconds(16));
    seen.push_back(f.controller->headerState().mode);
  }
  EXPECT_EQ(seen.front(), IndicatorMode::drag);
  EXPECT_EQ(seen.back(), IndicatorMode::armed);
  EXPECT_TRUE(find::text("IndicatorMode.armed").exists());
  g.up();
  f.t.pumpAndSettle();
  // The callback's future is complete already, yet the mode stays processing until the controller
  // finishes it.
  EXPECT_EQ(f.refreshes, 1);
  EXPECT_EQ(f.controller->headerState().mode, IndicatorMode::processing);
  // Held open at the trigger offset, the header's bottom edge at the list's top.
  EXPECT_EQ(f.scroll->offset(), -50);
  // An offset of -50 puts the first row 50 below the top, just where the header ends.
  EXPECT_EQ(f.t.getRect(find::text("row 0")).top, 50);
  EXPECT_EQ(f.t.getRect(find::text("IndicatorMode.processing")).bottom, 50);
  f.controller->finishRefresh();
  f.t.pumpAndSettle();
  EXPECT_EQ(f.scroll->offset(), 0);
  EXPECT_EQ(f.controller->headerState().mode, IndicatorMode::inactive);
  // Rolling back passes the trigger offset again and must not start a second run.
  EXPECT_EQ(f.refreshes, 1);
}

TEST(RefreshView, APullShortOfTheTriggerGoesBackWithoutRefreshing) {
  Fixture f;
  f.pumpList(nullptr, 30, true);
  // The finger travels 60, more than the trigger offset. What counts is how far the content goes
  // past its edge, and that has to stay short of 50 here.
  f.t.dragFrom({400, 100}, {0, 60});
  f.t.pumpAndSettle();
  EXPECT_EQ(f.refreshes, 0);
  EXPECT_EQ(f.scroll->offset(), 0);
  EXPECT_EQ(f.controller->headerState().mode, IndicatorMode::inactive);
}

TEST(RefreshView, CallRefreshScrollsToTheTriggerAndRuns) {
  Fixture f;
  f.pumpList(nullptr, 30, true);
  // Starts away from the top, so the call has to scroll all the way from 300 to -50.
  f.scroll->jumpTo(300);
  f.t.pump();
  f.controller->callRefresh(f.scroll);
  f.t.pumpAndSettle();
  EXPECT_EQ(f.refreshes, 1);
  // Minimum 0 less the trigger offset of 50.
  EXPECT_EQ(f.scroll->offset(), -50);
  // A second call while it runs does nothing.
  f.controller->callRefresh(f.scroll);
  f.t.pumpAndSettle();
  EXPECT_EQ(f.refreshes, 1);
  f.controller->finishRefresh();
  f.t.pumpAndSettle();
  EXPECT_EQ(f.scroll->offset(), 0);
}

TEST(RefreshView, WithoutControlTheCallbacksFutureFinishesTheTask) {
  WidgetTester t;
  // A controller made without arguments leaves the end of a task to the callback's future.
  auto controller = std::make_shared<RefreshController>();
  // Stays open until the test completes it, so the processing mode can be seen in between.
  runtime::Completer<void> pending;
  t.pumpWidget(
      make<RefreshView>({.controller = controller,
                         .footer = textFooter(IndicatorPosition::behind, 300),
                         .onLoad = [&] { return pending.future(); },
                         .child = ui::ListView::builder({.itemBuilder = rows(), .itemCount = 5})}));
  // Five rows are 250 high and fit without scrolling, so this also shows that a short list can be
  // dragged. Nothing is left after the end, so a small move toward it is within the infinite
  // offset.
  t.dragFrom({400, 100}, {0, -20});
  t.pump();
  EXPECT_EQ(controller->footerState().mode, IndicatorMode::processing);
  pending.complete();
  t.pumpAndSettle();
  EXPECT_EQ(controller->footerState().mode, IndicatorMode::inactive);
}

TEST(RefreshView, AClampingHeaderMovesOverTheContentWhichStaysPut) {
  WidgetTester t;
  auto controller = std::make_shared<RefreshController>(true, false);
  auto scroll = std::make_shared<ui::ScrollController>();
  int refreshes = 0;
  IndicatorSettings s = settings(IndicatorPosition::above);
  // Changes only this copy; the content now stays at its edge and the header takes the drag
  // instead.
  s.clamping = true;
  auto header = std::make_shared<BuilderHeader>(
      s, [](ui::BuildContext&, const IndicatorState& st) -> ui::WidgetPtr {
        return make<ui::SizedBox>(
            {.height = st.offset,
             .child = make<ui::Text>(toString(st.mode),
                                     ui::TextArgs{.overflow = ui::TextOverflow::fade})});
      });
  t.pumpWidget(make<RefreshView>(
      {.controller = controller,
       .header = header,
       .onRefresh =
           [&] {
             ++refreshes;
             return runtime::Future<void>::value();
           },
       .child =
           ui::ListView::builder({.controller = scroll, .itemBuilder = rows(), .itemCount = 30})}));
  ui::testing::TestGesture g = t.startGesture({400, 100});
  // The finger moves 120 in all. The list refuses the part past its edge, and that part adds up to
  // the header's offset.
  for (int i = 0; i < 4; ++i) {
    g.moveBy({0, 30});
    t.pump(milliseconds(16));
  }
  EXPECT_EQ(scroll->offset(), 0);
  EXPECT_EQ(controller->headerState().mode, IndicatorMode::armed);
  EXPECT_GT(controller->headerState().offset, 50);
  g.up();
  t.pumpAndSettle();
  EXPECT_EQ(refreshes, 1);
  // On release the pull snaps from wherever it was to the trigger offset, not to the content's
  // position.
  EXPECT_EQ(controller->headerState().offset, 50);
  EXPECT_EQ(t.getRect(find::text("IndicatorMode.processing")).height(), 50);
  // The content makes no room for the header, not even while the task runs.
  EXPECT_EQ(t.getRect(find::text("row 0")).top, 0);
  controller->finishRefresh();
  t.pumpAndSettle();
  EXPECT_EQ(controller->headerState().mode, IndicatorMode::inactive);
  // Finishing sets the pull to 0 directly, since there is no scrolling to carry it back.
  EXPECT_EQ(controller->headerState().offset, 0);
}

TEST(RefreshView, TheDefaultHeaderIsTheClassicOneUntilTheAppSetsItsOwn) {
  auto classic = std::make_shared<ClassicHeader>();
  EXPECT_EQ(classic->settings().triggerOffset, 70);
  EXPECT_EQ(classic->settings().processedDuration, runtime::seconds(1));
  EXPECT_EQ(classic->settings().position, IndicatorPosition::above);
  EXPECT_EQ(classic->label({.mode = IndicatorMode::armed}), "Release ready");
  // Checked before a builder is set, so this is the built-in fallback.
  EXPECT_EQ(RefreshView::defaultHeader()->settings().triggerOffset, 70);
  RefreshView::setDefaultHeaderBuilder([] {
    auto s = ClassicHeader::defaultSettings();
    s.triggerOffset = 90;
    return std::make_shared<ClassicHeader>(s);
  });
  Fixture f;
  // Names no header, so the view has to ask the default builder.
  f.t.pumpWidget(
      make<RefreshView>({.controller = f.controller,
                         .onRefresh = [] { return runtime::Future<void>::value(); },
                         .child = ui::ListView::builder({.itemBuilder = rows(), .itemCount = 5})}));
  EXPECT_EQ(f.controller->headerState().triggerOffset, 90);
  // The builder is shared by the whole process; left in place, it would change the default header
  // in tests that run later.
  RefreshView::setDefaultHeaderBuilder(nullptr);
  EXPECT_EQ(RefreshView::defaultHeader()->settings().triggerOffset, 70);
}

// Equal minimum and maximum extents keep the tabs at 40, so the positions below do not depend on
// any shrinking.
class Tabs final : public ui::SliverPersistentHeaderDelegate {
 public:
  ui::WidgetPtr build(ui::BuildContext&, double, bool) const override {
    return make<ui::SizedBox>({.height = 40, .child = make<ui::Text>("tabs")});
  }
  double minExtent() const override { return 40; }
  double maxExtent() const override { return 40; }
  bool shouldRebuild(const ui::SliverPersistentHeaderDelegate&) const override { return false; }
};

// Pinned tabs stay at the top while the list is pulled; a header at the locator placed after
// them is drawn into the gap the pull opens between them and the list, so it is seen.
TEST(RefreshView, AHeaderAtTheLocatorShowsInTheGapBelowPinnedHeaders) {
  Fixture f;
  auto header = std::make_shared<BuilderHeader>(
      settings(IndicatorPosition::locator),
      [](ui::BuildContext&, const IndicatorState& s) -> ui::WidgetPtr {
        // The box is 52 taller than the gap. Aligning the label to the bottom keeps it in the
        // visible part.
        return make<ui::SizedBox>(
            {.height = s.offset + 52,
             .child = make<ui::Align>({.alignment = ui::Alignment::bottomCenter(),
                                       .child = make<ui::Text>(toString(s.mode))})});
      });
  f.t.pumpWidget(make<RefreshView>(
      {.controller = f.controller,
       .header = header,
       .onRefresh =
           [&f] {
             ++f.refreshes;
             return runtime::Future<void>::value();
           },
       .child = make<ui::CustomScrollView>(
           {.controller = f.scroll,
            .slivers = {make<ui::SliverPersistentHeader>(
                            {.delegate = std::make_shared<Tabs>(), .pinned = true}),
                        make<HeaderLocator>(), ui::SliverList::builder(rows(), 30)}})}));
  // At rest the view hands the locator no header, so its label is not even built.
  EXPECT_FALSE(find::textContaining("IndicatorMode").exists());
  ui::testing::TestGesture g = f.t.startGesture({400, 300});
  for (int i = 0; i < 10; ++i) {
    g.moveBy({0, 30});
    f.t.pump(milliseconds(16));
  }
  g.up();
  f.t.pumpAndSettle();
  // Stops the test here if the refresh did not run or the hold is wrong, since the positions below
  // rest on both.
  ASSERT_EQ(f.refreshes, 1);
  ASSERT_EQ(f.scroll->offset(), -50);
  EXPECT_EQ(f.t.getRect(find::text("tabs")).top, 0);
  // The pinned tabs take 40 and the held gap 50, so the list starts at 90.
  EXPECT_EQ(f.t.getRect(find::text("row 0")).top, 40 + 50);
  // The mark sits at the bottom of the gap, wholly below the tabs, and is painted.
  const ui::Rect mark = f.t.getRect(find::text("IndicatorMode.processing"));
  EXPECT_EQ(mark.bottom, 40 + 50);
  EXPECT_GE(mark.top, 40);
  // A text can be in the tree and still be clipped or covered, so the painted texts are checked as
  // well.
  const auto painted = f.t.paintedTexts();
  EXPECT_NE(std::find(painted.begin(), painted.end(), "IndicatorMode.processing"), painted.end());
  // At rest nothing of the header is painted.
  f.controller->finishRefresh();
  f.t.pumpAndSettle();
  // Only the 40 of the tabs is left above the list once the gap has closed.
  EXPECT_EQ(f.t.getRect(find::text("row 0")).top, 40);
  for (const auto& text : f.t.paintedTexts())
    EXPECT_EQ(text.find("IndicatorMode"), std::string::npos);
}

}  // namespace
}  // namespace refresh
