// Shop cells, price line, time-limit badge and sheet header.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "module/pages/beans/beans_shop_header_widget.hpp"
#include "module/pages/beans/beans_shop_item_cell.hpp"
#include "module/pages/beans/beans_shop_item_price_widget.hpp"
#include "module/pages/beans/beans_time_limited_tip_widget.hpp"
#include "module/testing/screen_problem_texts.hpp"
#include "module/tests/beans/beans_widget_fixture.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "platform/ui/painting/image_provider.hpp"
#include "platform/ui/rendering/render_paragraph.hpp"
#include "platform/ui/scrolling/scroll_view.hpp"
#include "platform/ui/testing/finders.hpp"
#include "platform/ui/widgets/builder.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/raw_material_button.hpp"
#include "platform/ui/widgets/stack.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {
namespace {

namespace find = ui::testing::find;

// Prefix of the picture URLs in the test data; the helpers below append only a file name such as
// "bear.png".
const char* const kImages = "https://img.nimbo.test/beans/";

// Builds a shop item to show. The name doubles as the id, so two items with the same name also
// share an id.
BeansShopItem cellItem(const std::string& name, std::int64_t price, const std::string& picture) {
  BeansShopItem item;
  item.id = name;
  item.name = name;
  item.price = price;
  item.icon_url = kImages + picture;
  return item;
}

// Builds a gadget, the other kind of content a cell can show. Name and picture go into the nested
// baseInfo, while amount, info and expire_time sit on the gadget itself. With info and expire left
// out, both strings stay empty and the cell is expected to show no badge.
NMBGadget cellGadget(const std::string& name, std::int64_t amount, const std::string& picture,
                     std::string info = "", std::string expire = "") {
  NMBGadget gadget;
  NMBBaseGadget definition;
  definition.id = name;
  definition.name = name;
  definition.picture_url = kImages + picture;
  gadget.baseInfo = definition;
  gadget.amount = amount;
  gadget.info = std::move(info);
  gadget.expire_time = std::move(expire);
  return gadget;
}

// Takes the args by value, so a table of const cases can hand over its stored args and still keep
// them.
ui::WidgetPtr cellOf(BeansShopItemCellArgs args) {
  return ui::make<BeansShopItemCell>(std::move(args));
}

// Base for the tests below. Cells can be shown alone or through grid(), which sizes them by the
// cell's own static rules, so the tests measure what those rules produce.
class BeansShopCell : public testing::BeansWidgetTest {
 protected:
  // The expected numbers below depend on this width: 375 less 15 on each side leaves 345 for the
  // columns and the 10-wide gaps between them.
  BeansShopCell() { m.tester.setLogicalSize({375, 812}); }

  // The cells in a grid laid out by the cells' own rules, 15 in from the sides.
  ui::WidgetPtr grid(ui::WidgetList cells) {
    // The column count and the ratio come from the length of this list, not from the itemCount
    // given to each cell. The two can differ: one cell with itemCount 6 is still laid out by the
    // rules for a single cell.
    const std::size_t n = cells.size();
    // The ratio needs a build context, hence the Builder. The lambda holds its own copy of the
    // list and copies it again into the grid, so it can run more than once.
    return ui::make<ui::Builder>({.builder = [cells, n](ui::BuildContext& context) {
      return ui::GridView::count({
          .shrinkWrap = true,
          .padding = ui::EdgeInsets::symmetric(15),
          .crossAxisCount = BeansShopItemCell::getCrossAxisCount(n),
          .mainAxisSpacing = 10,
          .crossAxisSpacing = 10,
          .childAspectRatio = BeansShopItemCell::getItemCellRatio(context, n),
          .children = cells,
      });
    }});
  }
};

// Checks the static rules against the sizes that layout really gives. The counts 2 and 3 sit on
// either side of the step from two columns to three.
TEST_F(BeansShopCell, GridRulesFollowTheCellCount) {
  struct Case {
    std::size_t n;
    int columns;
    ui::Size cell;
    ui::Size icon;
  };
  // Two columns: (345 - 10) / 2 = 167.5 wide. Three columns: (345 - 20) / 3, the same as (375 -
  // 50) / 3, about 108.33. The heights 166 and 126 hold only if the ratio is worked out from the
  // width.
  const Case cases[] = {
      {1, 2, {167.5, 166}, {100, 100}},
      {2, 2, {167.5, 166}, {100, 100}},
      {3, 3, {(375.0 - 50) / 3, 126}, {60, 60}},
      {5, 3, {(375.0 - 50) / 3, 126}, {60, 60}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(BeansShopItemCell::getCrossAxisCount(c.n), c.columns);
    EXPECT_EQ(BeansShopItemCell::getIconSize(c.n), c.icon);
    ui::WidgetList cells;
    for (std::size_t i = 0; i < c.n; ++i) {
      // Here itemCount equals the number of cells in the grid, so the cell's inner layout and the
      // grid follow the same rule.
      cells.push_back(
          cellOf({.item = cellItem("花" + std::to_string(i), 5, "flower.png"), .itemCount = c.n}));
    }
    show(ui::make<ui::Column>({.children = {grid(cells)}}));
    const ui::Size cell = m.tester.getSize(find::byType<BeansShopItemCell>().first());
    // The height comes from dividing the width by a ratio, and a third of 325 has no exact binary
    // value, so the sizes are compared with a small tolerance.
    EXPECT_NEAR(cell.width, c.cell.width, 1e-9);
    EXPECT_NEAR(cell.height, c.cell.height, 1e-9);
    const ui::Size icon = m.tester.getSize(find::byType<ui::Image>().first());
    EXPECT_NEAR(icon.width, c.icon.width, 1e-9);
    EXPECT_NEAR(icon.height, c.icon.height, 1e-9);
  }
}

// Compares all the text a cell paints, so an extra or missing badge fails as surely as a wrong
// price. The time limits count from 2026-01-01T00:00:00Z: an expiry at 01:02:03 that day reads "限时
// 01:02:03", and one on 2025-12-31 shows no badge.
TEST_F(BeansShopCell, PriceFreeCountAndBadges) {
  struct Case {
    const char* name;
    BeansShopItemCellArgs args;
    std::vector<std::string> texts;  // painted, in order
    // True only for the item with a price above zero; a free item shows "免费" and a gadget its
    // count, both without the icon.
    bool beansIcon;
  };
  const std::vector<Case> cases = {
      {"priced item",
       {.item = cellItem("小熊", 120, "bear.png"), .itemCount = 2},
       {"小熊", "120"},
       true},
      {"free item",
       {.item = cellItem("花", 0, "flower.png"), .itemCount = 2},
       {"花", "免费"},
       false},
      {"gadget",
       {.gadget = cellGadget("书签", 3, "bookmark.png"), .itemCount = 3},
       {"书签", "x3"},
       false},
      {"gadget with info",
       {.gadget = cellGadget("徽章", 1, "medal.png", " 新品 "), .itemCount = 3},
       {"徽章", "x1", "新品"},
       false},
      {"blank info, time limit only",
       {.gadget = cellGadget("票", 2, "ticket.png", "   ", "2026-01-01T01:02:03Z"), .itemCount = 3},
       {"票", "x2", "限时 01:02:03"},
       false},
      // Ideographic, no-break and em spaces are white space too.
      {"Unicode-blank info, time limit only",
       {.gadget = cellGadget("票", 2, "ticket.png", "\u3000\u00A0\u2003", "2026-01-01T01:02:03Z"),
        .itemCount = 3},
       {"票", "x2", "限时 01:02:03"},
       false},
      {"info padded with Unicode spaces",
       {.gadget = cellGadget("徽章", 1, "medal.png", "\u3000新\u00A0品\u2003"), .itemCount = 3},
       {"徽章", "x1", "新\u00A0品"},
       false},
      {"info and time limit",
       {.gadget = cellGadget("咖啡", 1, "coffee.png", "可赠送", "2026-01-01T00:00:09Z"),
        .itemCount = 3},
       {"咖啡", "x1", "可赠送", "限时 00:00:09"},
       false},
      {"expired",
       {.gadget = cellGadget("蛋糕", 1, "cake.png", "", "2025-12-31"), .itemCount = 3},
       {"蛋糕", "x1"},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    show(ui::make<ui::SizedBox>({.width = 120, .height = 126, .child = cellOf(c.args)}));
    EXPECT_EQ(m.tester.paintedTexts(), c.texts);
    // The item's own picture is loaded by URL, so an Image backed by an AssetImage can only be the
    // icon beside the price. The cast gives null for other widgets, which the predicate then
    // skips.
    EXPECT_EQ(find::byWidgetPredicate([](const ui::Widget& w) {
                auto* image = dynamic_cast<const ui::Image*>(&w);
                return image && dynamic_cast<const ui::AssetImage*>(image->image.get());
              }).exists(),
              c.beansIcon);
  }
  // A blank info and a time limit: the count-down badge alone, no gap above it.
  show(cellOf({.gadget = cellGadget("票", 2, "ticket.png", " ", "2026-01-01T01:00:00Z")}));
  // The badges are stacked in a Column inside a Positioned. Painted text would not reveal an empty
  // spacer or a blank badge, so the children are counted instead.
  const auto& badges = m.tester.widget<ui::Column>(
      find::descendant(find::byType<ui::Positioned>(), find::byType<ui::Column>()).first());
  EXPECT_EQ(badges.children.size(), 1u);
  // Neither item nor gadget: an empty box.
  show(ui::make<ui::Center>({.child = cellOf({.itemCount = 2})}));
  // Center lets its child be smaller than the screen, so a size of zero here is the cell's own
  // choice.
  EXPECT_EQ(m.tester.getSize(find::byType<BeansShopItemCell>()), ui::Size(0, 0));
}

// A badge longer than the card: one line that ends in an ellipsis 7 from the card's right edge,
// its rounded corners whole; a short one keeps its own width.
TEST_F(BeansShopCell, ALongBadgeEndsInAnEllipsisInsideTheCard) {
  // Set before anything is shown, because whether a line is cut depends on the measured width of
  // its text.
  usePango();
  const std::string longInfo = "限量发售的周年纪念版本，每人仅限一份";
  struct Case {
    const char* name;
    std::string info;
    std::string expire;
    bool cut;
  };
  const Case cases[] = {
      {"long info", longInfo, "", true},
      {"long info over a time limit", longInfo, "2026-01-01T01:02:03Z", true},
      {"short info", "新品", "", false},
  };
  // A width of 108 is close to a cell in the three-column grid. With 7 kept free on each side, a
  // badge has at most 94 to fill, too little for the 18 characters of the long text.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    show(ui::make<ui::Center>(
        {.child = ui::make<ui::SizedBox>({
             .width = 108,
             .height = 126,
             .child = cellOf(
                 {.gadget = cellGadget("徽章", 1, "medal.png", c.info, c.expire), .itemCount = 3}),
         })}));
    const ui::Rect card = m.tester.getRect(find::byType<BeansShopItemCell>());
    const auto info = find::text(c.info);
    // Casting to a reference throws if the text is not drawn by a RenderParagraph, so the test
    // stops there instead of reading through a null pointer.
    const auto& paragraph = dynamic_cast<ui::RenderParagraph&>(m.tester.renderObject(info));
    EXPECT_EQ(paragraph.didOverflow(), c.cut);
    // Measures the Container around the text, not the text itself, so the badge's padding and
    // corners count towards the limits.
    const ui::Rect badge =
        m.tester.getRect(find::ancestor(info, find::byType<ui::Container>()).first());
    EXPECT_GE(badge.left, card.left + 7 - 1e-6);
    EXPECT_LE(badge.right, card.right - 7 + 1e-6);
    // Staying inside the card is not enough for the short text: a badge stretched to the full
    // width would pass that check but fail this one.
    if (!c.cut) {
      EXPECT_LT(badge.right, card.center().dx);
    }
    EXPECT_THAT(testing::takeScreenProblemTexts(m.tester), ::testing::IsEmpty());
  }
}

TEST_F(BeansShopCell, TheCardIsOneButtonAndKeepsItsColours) {
  int taps = 0;
  // Shows a card, taps it once and returns the button's fill colour. Each call adds one to taps,
  // which the final count relies on.
  const auto card = [&](ui::Brightness brightness, std::optional<ui::Color> colour) {
    show(ui::make<ui::SizedBox>({.width = 120,
                                 .height = 126,
                                 .child = cellOf({.item = cellItem("花", 1, "flower.png"),
                                                  .itemCount = 3,
                                                  .backgroundColor = colour,
                                                  .onTap = [&] { ++taps; }})}),
         brightness);
    // The tap lands on the name, not on the button directly, so it also proves that the content
    // lets taps through to the button around it.
    m.tester.tap(find::text("花"));
    m.tester.pumpAndSettle();
    return m.tester.widget<ui::RawMaterialButton>(find::byType<ui::RawMaterialButton>()).fillColor;
  };
  // With no colour given, the fill follows the brightness: white in light, a dark grey in dark. A
  // given colour wins even in dark mode.
  EXPECT_EQ(card(ui::Brightness::light, std::nullopt), ui::Color(0xFFFFFFFF));
  EXPECT_EQ(card(ui::Brightness::dark, std::nullopt), ui::Color::fromARGB(255, 59, 59, 64));
  EXPECT_EQ(card(ui::Brightness::dark, ui::Color(0xFF93B0C9)), ui::Color(0xFF93B0C9));
  EXPECT_EQ(taps, 3);
}

// Follows one badge from two seconds before its expiry to well after it. Time moves only through
// pump, so each step is exact.
TEST_F(BeansShopCell, TheTimeLimitBadgeCountsDownAndReportsExpiryOnce) {
  int expired = 0;
  show(ui::make<ui::Center>({.child = std::make_shared<const BeansTimeLimitedTipWidget>(
                                 "2026-01-01T00:00:02Z", [&] { ++expired; })}));
  EXPECT_EQ(m.tester.paintedTexts(), std::vector<std::string>{"限时 00:00:02"});
  m.tester.pump(runtime::seconds(1));
  EXPECT_EQ(m.tester.paintedTexts(), std::vector<std::string>{"限时 00:00:01"});
  m.tester.pump(runtime::seconds(1));
  // At zero the badge stops painting and reports in the same tick; there is no "00:00:00" step in
  // between.
  EXPECT_TRUE(m.tester.paintedTexts().empty());
  EXPECT_EQ(expired, 1);
  // Five more seconds would bring further reports if the timer kept running after the expiry.
  m.tester.pump(runtime::seconds(5));
  EXPECT_EQ(expired, 1);

  // Already past: it says so on the first tick, a second after it was made; a text that is no
  // date counts as past.
  for (const char* past : {"2025-12-31 23:59:59", "not a date"}) {
    SCOPED_TRACE(past);
    expired = 0;
    // The key differs for each text, so each pass gets a fresh badge. Without it the new widget
    // could take over the state of the previous one, which has already reported.
    show(ui::make<ui::Center>(
        {.child = std::make_shared<const BeansTimeLimitedTipWidget>(
             past, [&] { ++expired; }, std::make_shared<ui::ValueKey<std::string>>(past))}));
    EXPECT_TRUE(m.tester.paintedTexts().empty());
    EXPECT_EQ(expired, 0);
    // 999 ms and then 1 ms pin the report to exactly one second: neither while building nor any
    // earlier.
    m.tester.pump(runtime::milliseconds(999));
    EXPECT_EQ(expired, 0);
    m.tester.pump(runtime::milliseconds(1));
    EXPECT_EQ(expired, 1);
  }

  // Removed before the moment: its timer goes with it.
  expired = 0;
  show(ui::make<ui::Center>({.child = std::make_shared<const BeansTimeLimitedTipWidget>(
                                 "2026-01-01T01:00:00Z", [&] { ++expired; })}));
  // Replacing the tree disposes of the badge. The two hours pumped next go well past its expiry,
  // so a timer left behind would raise expired.
  show(ui::SizedBox::shrink());
  m.tester.pump(runtime::seconds(7200));
  EXPECT_EQ(expired, 0);
}

// Goes through the header's forms: default title, recipient mode, a given target and a plain
// balance. The exact text lists also show which parts are absent in each form.
TEST_F(BeansShopCell, HeaderTitleRecipientAndButtons) {
  int recipientTaps = 0;
  int balanceTaps = 0;
  // The prefix is wrapped in a std::string because two plain character pointers cannot be added.
  BeansShopTarget target{"u2", "小红", std::string(kImages) + "avatar_xiaohong.png", "user", ""};
  show(ui::make<BeansShopHeaderWidget>({.beansCount = 120}));
  EXPECT_EQ(m.tester.paintedTexts(), (std::vector<std::string>{"送礼物给", "120小栗"}));

  // In recipient mode "赠送友邻" takes the place of the balance. Both callbacks are set, so the counts
  // below show that the tap reaches the right one.
  show(ui::make<BeansShopHeaderWidget>({.title = "送礼物",
                                        .recipientMode = true,
                                        .onTargetTap = [&] { ++recipientTaps; },
                                        .onBalanceTap = [&] { ++balanceTaps; }}));
  EXPECT_EQ(m.tester.paintedTexts(), (std::vector<std::string>{"送礼物", "赠送友邻"}));
  m.tester.tap(find::text("赠送友邻"));
  m.tester.pumpAndSettle();
  EXPECT_EQ(recipientTaps, 1);
  EXPECT_EQ(balanceTaps, 0);

  show(ui::make<BeansShopHeaderWidget>(
      {.title = "礼品店", .beansCount = 7, .target = target, .onBalanceTap = [&] {
         ++balanceTaps;
       }}));
  // With a target, its name is painted between the title and the balance.
  EXPECT_EQ(m.tester.paintedTexts(), (std::vector<std::string>{"礼品店", "小红", "7小栗"}));
  m.tester.tap(find::text("7小栗"));
  m.tester.pumpAndSettle();
  EXPECT_EQ(balanceTaps, 1);

  // Without a balance callback: the log, then the backpack through the router (no navigator
  // here, so the push fails and the host hears nothing else).
  show(ui::make<BeansShopHeaderWidget>({.title = "礼品店", .beansCount = 7}));
  // Drops calls recorded earlier in the test, so the log checked below holds only what this tap
  // caused.
  m.host.clearCalls();
  m.tester.tap(find::text("7小栗"));
  m.tester.pumpAndSettle();
  EXPECT_EQ(m.logEvents(), std::vector<std::string>{"click_my_beanpod {source: item_list}"});
  (void)m.tester.takeException();
}

// Stress data stays inside its boxes: no overflow, no text cut without an ellipsis, and what
// the user taps stays on the screen.
TEST_F(BeansShopCell, StressDataStaysInsideTheHeaderAndTheCell) {
  usePango();
  std::string longTitle;
  // Ten characters repeated twenty times give the 200 characters named in the cases.
  for (int i = 0; i < 20; ++i) longTitle += "一份很长很长的礼物名";
  BeansShopTarget target{"u2", longTitle, std::string(kImages) + "avatar_xiaohong.png", "", ""};
  // Nineteen digits, still within the 64-bit range, and so is its negative used for one of the
  // counts.
  const std::int64_t huge = 1234567890123456789;
  struct Case {
    const char* name;
    ui::WidgetPtr widget;
    // Left empty for the grid cases, which skips the position check; the checks for legibility and
    // screen problems still run.
    std::string mustShow;  // a text wholly on screen
  };
  const std::vector<Case> cases = {
      {"header with a 200-character title and a recipient",
       ui::make<BeansShopHeaderWidget>({.title = longTitle, .beansCount = 1280, .target = target}),
       "1280小栗"},
      {"header with a 200-character title",
       ui::make<BeansShopHeaderWidget>({.title = longTitle, .beansCount = 1280}), "1280小栗"},
      {"grid cell with a 19-digit price",
       grid({cellOf({.item = cellItem("抱抱熊", huge, "bear.png"), .itemCount = 3}),
             cellOf({.item = cellItem(longTitle, huge, "flower.png"), .itemCount = 3}),
             cellOf({.item = cellItem("一朵小花", 1, "flower.png"), .itemCount = 3})}),
       ""},
      {"grid cell with a 19-digit count",
       grid({cellOf(
           {.gadget = cellGadget(longTitle, huge, "bookmark.png", longTitle), .itemCount = 6})}),
       ""},
      {"cells of a three-column grid with a 19-digit and a negative count",
       grid({cellOf({.gadget = cellGadget("书签", huge, "bookmark.png"), .itemCount = 3}),
             cellOf({.gadget = cellGadget(longTitle, -huge, "flower.png"), .itemCount = 3}),
             cellOf({.gadget = cellGadget("一朵小花", 1, "flower.png"), .itemCount = 3})}),
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    show(ui::make<ui::Column>({.children = {c.widget}}));
    m.tester.pumpAndSettle();
    m.tester.checkLegibility();
    EXPECT_THAT(testing::takeScreenProblemTexts(m.tester), ::testing::IsEmpty());
    if (!c.mustShow.empty()) {
      // The balance can be tapped, so a long title must give way to it: its whole width has to lie
      // between 0 and 375.
      const ui::Rect rect = m.tester.getRect(find::text(c.mustShow));
      EXPECT_GE(rect.left, 0);
      EXPECT_LE(rect.right, 375);
    }
  }
}

// Draws the header forms and cell states together, once for each brightness, and saves one picture
// of each.
TEST_F(BeansShopCell, ScreenshotsOfEveryStateLightAndDark) {
  usePango();
  // Replaces the height set by the fixture but keeps its width, so the grids measure the same as
  // in the other tests. At a pixel ratio of 2 the picture is 750 by 1520 pixels.
  m.tester.setLogicalSize({375, 760});
  m.tester.setDevicePixelRatio(2);
  for (const auto brightness : {ui::Brightness::light, ui::Brightness::dark}) {
    const bool dark = brightness == ui::Brightness::dark;
    BeansShopTarget target{"u2", "小红", std::string(kImages) + "avatar_xiaohong.png", "", ""};
    // Built anew in each pass, because the list is moved into the Column below and is not usable
    // afterwards.
    ui::WidgetList column = {
        ui::make<BeansShopHeaderWidget>({.title = "送给朋友的礼物", .beansCount = 1280}),
        ui::make<BeansShopHeaderWidget>({.title = "小熊", .recipientMode = true}),
        ui::make<BeansShopHeaderWidget>({.title = "礼品店", .beansCount = 36, .target = target}),
        grid({cellOf({.item = cellItem("抱抱熊", 120, "bear.png"), .itemCount = 2}),
              cellOf({.item = cellItem("一朵小花", 0, "flower.png"), .itemCount = 2})}),
        grid({cellOf({.gadget = cellGadget("书签", 3, "bookmark.png"), .itemCount = 6}),
              cellOf({.gadget = cellGadget("纪念徽章", 1, "medal.png", "新品"), .itemCount = 6}),
              cellOf({.gadget = cellGadget("观影券", 2, "ticket.png", " ", "2026-01-01T05:04:03Z"),
                      .itemCount = 6}),
              cellOf({.gadget = cellGadget("一杯热咖啡送给你", 1, "coffee.png", "可赠送",
                                           "2026-01-01T00:10:00Z"),
                      .itemCount = 6}),
              cellOf({.gadget = cellGadget("生日蛋糕", 1, "cake.png", "", "2025-12-31"),
                      .itemCount = 6}),
              cellOf({.item = cellItem("礼物盒", 5, "giftbox.png"),
                      .itemCount = 6,
                      .backgroundColor = ui::Color(0xFF93B0C9)})}),
    };
    show(ui::make<ui::Container>({
             .color = dark ? NMBColors::dark().neutral9 : NMBColors::light().neutral8,
             .child = ui::make<ui::Column>({.children = std::move(column)}),
         }),
         brightness);
    // Lets pending frames finish first, so the picture does not catch a half-done state.
    m.tester.pumpAndSettle();
    m.tester.screenshot(dark ? "beans_shop_cells_dark.png" : "beans_shop_cells_light.png");
    EXPECT_THAT(testing::takeScreenProblemTexts(m.tester), ::testing::IsEmpty());
  }
}

}  // namespace
}  // namespace app
