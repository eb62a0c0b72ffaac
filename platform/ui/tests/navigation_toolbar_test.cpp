#include "platform/ui/widgets/navigation_toolbar.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/rendering/render_navigation_toolbar.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/widgets/basic.hpp"

namespace ui {
namespace {

using testing::WidgetTester;
namespace find = testing::find;

WidgetPtr box(const char* key, double width) {
  return make<SizedBox>({.key = valueKey(key), .width = width, .height = 20});
}

// The middle part stays between the others, centred while it can; the room at the ends gives
// way before the leading and trailing parts, the leading part before the trailing one.
TEST(NavigationToolbar, PlacesItsPartsWithoutOverlap) {
  struct Case {
    const char* name;
    double leading, middle, trailing, leadingInset, trailingInset;
    // Expected left edges.
    double leadingX, middleX, trailingX;
    // 0: no room, so the middle part is neither painted nor hit.
    double middleWidth;
  };
  // A 400-wide bar, 16 of spacing around the middle.
  const std::vector<Case> cases = {
      {"centred", 56, 100, 60, 0, 0, 0, 150, 340, 100},
      {"pushed off the trailing part", 56, 150, 120, 0, 0, 0, 114, 280, 150},
      {"pushed off the leading part", 150, 100, 20, 0, 0, 0, 166, 380, 100},
      {"cut between them", 56, 400, 120, 0, 0, 0, 72, 280, 192},
      {"insets kept", 56, 40, 60, 20, 30, 20, 180, 310, 40},
      {"insets share what is left", 56, 40, 144, 150, 150, 100, 156, 156, 0},
      {"the trailing part gets what the leading part leaves", 300, 40, 300, 50, 50, 0, 300, 300, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WidgetTester t;
    t.setLogicalSize({400, 100});
    t.pumpWidget(make<Align>({.alignment = Alignment::topLeft(),
                              .child = make<SizedBox>({.width = 400,
                                                       .height = 44,
                                                       .child = make<NavigationToolbar>(
                                                           {.leading = box("leading", c.leading),
                                                            .middle = box("middle", c.middle),
                                                            .trailing = box("trailing", c.trailing),
                                                            .leadingInset = c.leadingInset,
                                                            .trailingInset = c.trailingInset})})}));
    t.takeScreenProblems();
    EXPECT_EQ(t.getTopLeft(find::byKey(valueKey("leading"))).dx, c.leadingX);
    const auto& bar = static_cast<const RenderNavigationToolbar&>(
        t.renderObject(find::byType<NavigationToolbar>()));
    EXPECT_EQ(bar.middleHidden(), c.middleWidth == 0);
    if (c.middleWidth > 0) {
      EXPECT_EQ(t.getTopLeft(find::byKey(valueKey("middle"))).dx, c.middleX);
      EXPECT_EQ(t.getSize(find::byKey(valueKey("middle"))).width, c.middleWidth);
    }
    EXPECT_EQ(t.getTopLeft(find::byKey(valueKey("trailing"))).dx, c.trailingX);
  }
}

}  // namespace
}  // namespace ui
