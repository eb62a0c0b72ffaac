/*
 * Checks the text tab row and the rounded line that can mark a selected tab. The fixture builds
 * the row through the nimbo preset under a chosen theme, collects the reported indexes and reads
 * the tab bar's controller for the current position. The indicator tests need no widget tree: they
 * let the painter draw on a recording canvas and compare the coordinates of the recorded lines.
 */
#include "platform/ui/tabs/tab.hpp"

#include <gtest/gtest.h>

#include "module/utils/ui/nmb_colors.hpp"
#include "module/widgets/tab/round_tab_indicator.hpp"
#include "module/widgets/tab/text_tab.hpp"
#include "platform/ui/painting/recording_canvas.hpp"
#include "platform/ui/tabs/tab_bar.hpp"
#include "platform/ui/testing/finders.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/builder.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/theme.hpp"

namespace app {
namespace {

namespace find = ui::testing::find;

// Labels carry the index, so a test can find tab i by its text. With n = 0 the list is empty,
// which the clamping test uses.
std::vector<TabData> someTabs(int n) {
  std::vector<TabData> tabs;
  for (int i = 0; i < n; ++i) tabs.push_back({"分类" + std::to_string(i), std::to_string(i)});
  return tabs;
}

class TextTabTest : public ::testing::Test {
 protected:
  // May be called several times in one test, with each call pumping into the same tester. The
  // Builder is there to supply a context below the Theme, from which the preset picks its colours.
  // It captures the tabs by copy, because it can be run again after this method has returned.
  void show(std::vector<TabData> tabs, int initial,
            ui::Brightness brightness = ui::Brightness::light) {
    tester.pumpWidget(ui::make<ui::ViewMediaQuery>(
        {.child = ui::make<ui::Theme>({
             .data = brightness == ui::Brightness::dark ? ui::ThemeData::dark()
                                                        : ui::ThemeData::light(),
             .child = ui::make<ui::Align>({
                 .alignment = ui::Alignment::topLeft(),
                 .child = ui::make<ui::Builder>({.builder =
                                                     [=, this](ui::BuildContext& context) {
                                                       return TextTab::nimbo(
                                                           context, tabs,
                                                           [this](int i) { changes.push_back(i); },
                                                           initial);
                                                     }}),
             }),
         })}));
    tester.pumpAndSettle();
  }
  // Looks the bar up afresh on each call, since a rebuild can replace the widget.
  const ui::TabBar& bar() { return tester.widget<ui::TabBar>(find::byType<ui::TabBar>()); }

  ui::testing::WidgetTester tester;
  // Grows over the whole test and is not cleared by show(); gtest makes a new fixture for each
  // test.
  std::vector<int> changes;
};

TEST_F(TextTabTest, StartsOnTheInitialTabAndReportsChanges) {
  show(someTabs(4), 2);
  EXPECT_EQ(bar().controller->index(), 2);
  // Taking up the initial position is not a change and must not be reported.
  EXPECT_TRUE(changes.empty());
  tester.tap(find::text("分类0"));
  tester.pumpAndSettle();
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.back(), 0);
  // Moving from tab 2 to tab 0 must not report tab 1 on the way. Repeated reports of 0 are
  // accepted.
  for (int c : changes) EXPECT_EQ(c, 0);
  EXPECT_EQ(tester.getSize(find::byType<ui::Tab>().first()).height, 28);
}

TEST_F(TextTabTest, AnInitialPositionOutsideTheTabsIsClamped) {
  // Index 7 of three tabs becomes 2, the last valid one.
  show(someTabs(3), 7);
  EXPECT_EQ(bar().controller->index(), 2);
  // An empty row has no valid index to clamp to, so the check is merely that building it raises no
  // error.
  show(someTabs(0), 1);
  EXPECT_EQ(tester.takeErrors().size(), 0u);
}

TEST_F(TextTabTest, ManyTabsScrollAndThePillFollows) {
  show(someTabs(20), 0);
  // Measured before the drag, so that the later position can be compared with it.
  const double last = tester.getRect(find::text("分类19")).right;
  EXPECT_GT(last, 800);  // wider than the view: the row scrolls
  tester.drag(find::text("分类3"), {-600, 0});
  tester.pumpAndSettle();
  EXPECT_LT(tester.getRect(find::text("分类19")).right, last);
  // Tapped in the scrolled row, so the hit has to land on the shifted tab.
  tester.tap(find::text("分类18"));
  tester.pumpAndSettle();
  EXPECT_EQ(bar().controller->index(), 18);
  EXPECT_EQ(changes.back(), 18);
}

TEST_F(TextTabTest, NimboPresetColoursPerTheme) {
  struct Case {
    ui::Brightness brightness;
    // Refers to the shared colour set itself, so the expectations follow the palette rather than
    // repeating its numbers.
    const NMBColors& colors;
  };
  for (const auto& c : {Case{ui::Brightness::light, NMBColors::light()},
                        Case{ui::Brightness::dark, NMBColors::dark()}}) {
    SCOPED_TRACE(static_cast<int>(c.brightness));
    show(someTabs(2), 0, c.brightness);
    const auto& tab = tester.widget<TextTab>(find::byType<TextTab>());
    const bool dark = c.brightness == ui::Brightness::dark;
    // The pill differs in kind between the themes: a light one is opaque neutral9 with a stronger
    // border, a dark one is a faint overlay on the background.
    EXPECT_EQ(tab.indicatorBorderColor, dark ? c.colors.overlay3 : c.colors.overlay30);
    EXPECT_EQ(tab.indicatorColor, dark ? c.colors.overlay5 : c.colors.neutral9);
    EXPECT_EQ(tab.indicatorShadowColor, ui::Color::fromRGBO(0, 0, 0, 0.05));
    EXPECT_EQ(tab.backgroundColor, c.colors.neutral8);
    EXPECT_EQ(tab.selectedLabelColor, c.colors.neutral1);
    EXPECT_EQ(tab.unselectedLabelColor, c.colors.neutral4);
    EXPECT_EQ(tab.selectedLabelStyle.fontWeight, ui::FontWeight::w500);
    EXPECT_EQ(tab.unselectedLabelStyle.fontWeight, ui::FontWeight::w400);
    // The text styles differ in weight and leave the colour unset; the colours come from the two
    // label colour fields above.
    EXPECT_FALSE(tab.selectedLabelStyle.color.has_value());
    EXPECT_EQ(bar().labelPadding, ui::EdgeInsets::symmetric(8, 0));
    EXPECT_TRUE(bar().isScrollable);
  }
}

TEST(RoundTabIndicator, A27WideRoundLineCentredUnderAnyTab) {
  // Narrower than, equal to and wider than the line, to show that the tab's width moves the centre
  // but not the length.
  for (const double width : {10.0, 27.0, 120.0}) {
    SCOPED_TRACE(width);
    RoundTabIndicator indicator(ui::Color(0xFF00BB30));
    auto painter = indicator.createBoxPainter();
    ui::RecordingCanvas canvas;
    painter->paint(canvas, {100, 10}, ui::ImageConfiguration{.size = ui::Size{width, 40}});
    ASSERT_EQ(canvas.drawCommands().size(), 1u);
    const auto& line = *canvas.drawCommands()[0];
    EXPECT_EQ(line.op, ui::RecordingCanvas::Op::drawLine);
    const double centre = 100 + width / 2;
    // The round caps add half the stroke width, 1.5, at each end, so 24 between the end points
    // paints 27. For the 10 wide tab the centre is 105 and the line runs from 93 to 117, beyond
    // the tab on both sides.
    EXPECT_DOUBLE_EQ(line.p1.dx, centre - 12);
    EXPECT_DOUBLE_EQ(line.p2.dx, centre + 12);
    EXPECT_DOUBLE_EQ(line.p1.dy, 10 + 40 - 1.5);
    EXPECT_DOUBLE_EQ(line.p2.dy, line.p1.dy);
    EXPECT_EQ(line.paint.strokeWidth, 3);
    EXPECT_EQ(line.paint.strokeCap, ui::StrokeCap::round);
    EXPECT_EQ(line.paint.color, ui::Color(0xFF00BB30));
  }
  // Insets come off the tab first.
  RoundTabIndicator inset(ui::Color(0xFF000000), ui::EdgeInsets{0, 0, 20, 4});
  // The right inset of 20 leaves 40 of the 60, so the centre is at 20; the bottom inset of 4 puts
  // the lower edge at 36 and the top at 33.
  EXPECT_EQ(inset.indicatorRectFor(ui::Rect::fromLTWH(0, 0, 60, 40)),
            ui::Rect::fromLTWH(20 - 13.5, 33, 27, 3));
}

TEST(RoundTabIndicator, ABorderSideRingsTheLineUnderneath) {
  RoundTabIndicator indicator(ui::Color(0xFF222222), {},
                              ui::BorderSide{.color = ui::Color(0xFFFFFFFF), .width = 2});
  auto painter = indicator.createBoxPainter();
  ui::RecordingCanvas canvas;
  painter->paint(canvas, {0, 0}, ui::ImageConfiguration{.size = ui::Size{60, 40}});
  ASSERT_EQ(canvas.drawCommands().size(), 2u);
  // Commands are recorded in drawing order, so the ring comes first and the line is painted over
  // it.
  const auto& ring = *canvas.drawCommands()[0];
  const auto& line = *canvas.drawCommands()[1];
  EXPECT_EQ(ring.paint.color, ui::Color(0xFFFFFFFF));
  // The border counts on both sides: 3 + 2 * 2 = 7. With equal end points and round caps, a rim of
  // 2 stays visible all around the line.
  EXPECT_EQ(ring.paint.strokeWidth, 3 + 2 * 2);
  EXPECT_EQ(ring.paint.strokeCap, ui::StrokeCap::round);
  EXPECT_EQ(ring.p1, line.p1);
  EXPECT_EQ(ring.p2, line.p2);
  EXPECT_EQ(line.paint.color, ui::Color(0xFF222222));
  EXPECT_EQ(line.paint.strokeWidth, 3);
}

}  // namespace
}  // namespace app
