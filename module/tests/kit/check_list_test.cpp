/*
 * These tests push a CheckListView over a running module and drive it with taps at real screen
 * positions. The fixture's selection object is shared with the view, so a test can seed it before
 * the list is shown and read it back after the taps. Row buttons and the view's change callback
 * write to one log, and so a test can tell who received a tap and in what order. Selection mode,
 * tap blocking and row background are switched through the arguments of show().
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/build_settings.hpp"
#include "module/main/app_globals.hpp"
#include "module/pages/group/count_cell.hpp"
#include "module/testing/module_tester.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/widgets/check_list/check_list_header_row.hpp"
#include "module/widgets/check_list/check_list_view.hpp"
#include "platform/ui/navigation/navigator.hpp"
#include "platform/ui/navigation/page_routes.hpp"
#include "platform/ui/scrolling/scroll_view.hpp"
#include "platform/ui/testing/finders.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/cupertino_button.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {
namespace check_list_test {

namespace find = ui::testing::find;
using testing::ModuleTester;

const std::string kPage =
    "tavlin://" + std::string(settings::kAppUrlHost) + "/mine/browser_history";

// A header row of another feature, marked as such.
class DayHeader : public ui::StatelessWidget, public CheckListHeaderRow {
 public:
  explicit DayHeader(std::string label) : label(std::move(label)) {}
  ui::WidgetPtr build(ui::BuildContext&) const override { return ui::make<ui::Text>(label); }
  std::string label;
};

// Rows: 0 a day header, 1 and 2 items with a button each, 3 a count header, 4 an item.
struct ListFixture {
  ModuleTester m;
  // The same object goes to each list that show() pushes, so entries set before a call, or left by
  // an earlier list, are still there for the next one.
  std::shared_ptr<CheckListSelection> selection = std::make_shared<CheckListSelection>();
  // Holds "button N" when row N's own button fires and "changed" when the view reports a flip.
  std::vector<std::string> log;
  int separatorsBuilt = 0;

  // Indexes other than 0 and 3 give an item, so the row count is not tied to five. The CountCell
  // made with 2 shows "2人", the text a test taps to hit that header.
  ui::WidgetPtr row(int i) {
    if (i == 0) return std::make_shared<DayHeader>("今天");
    if (i == 3) return std::make_shared<CountCell>(2);
    // A 60-wide button at the row's left; the rest of the row is empty.
    return ui::make<ui::Align>(
        {.alignment = ui::Alignment::centerLeft(),
         .child = ui::make<ui::GestureDetector>(
             {.onTap = [this, i] { log.push_back("button " + std::to_string(i)); },
              .child = ui::make<ui::SizedBox>(
                  {.width = 60.0,
                   .height = 40.0,
                   .child = ui::make<ui::Text>("项" + std::to_string(i))})})});
  }

  // Each call pushes another page, so a list from an earlier call stays in the navigator
  // underneath. The callbacks hold a raw pointer to the fixture, which therefore must not be
  // copied or moved while a page lives.
  void show(bool selectMode, int count = 5, bool canIgnoreItem = true,
            bool changeItemBackground = true) {
    auto list = ui::make<CheckListView>({
        .itemBuilder = [this](ui::BuildContext&, int i) { return row(i); },
        .itemCount = count,
        .selectedItems = selection,
        .separatorBuilder =
            [this](ui::BuildContext&, int) {
              ++separatorsBuilt;
              return ui::make<ui::SizedBox>({.height = 1.0});
            },
        .selectMode = selectMode,
        .canIgnoreItem = canIgnoreItem,
        .changeItemBackground = changeItemBackground,
        .didChangeSelectedItems = [this] { log.push_back("changed"); },
    });
    // The list is made once and captured, so a rebuild of the page hands back the same list.
    // Settling afterwards ends the push transition; until then positions read from the rows would
    // still be moving.
    navigatorKey()->currentState()->push(std::make_shared<ui::CupertinoPageRoute>(
        ui::PageRouteArgs{.builder = [list](ui::BuildContext&) {
          return ui::make<ui::CustomScrollView>({.slivers = {list}});
        }}));
    m.tester.pumpAndSettle();
  }

  // The size is set before the start so that the first layout is already 390 wide; the taps at x =
  // 300 rely on that width.
  explicit ListFixture() {
    m.tester.setLogicalSize(ui::Size(390, 844));
    m.start(kPage);
    m.tester.pumpAndSettle();
  }

  // Item rows use a GestureDetector for their own button, which keeps them out of this count. The
  // zero expected outside selection mode shows that the page underneath adds none either.
  std::size_t boxes() { return find::byType<ui::CupertinoButton>().count(); }
  // The check box of the row that shows `text`.
  ui::Offset boxOf(const std::string& text) {
    // Only the height comes from the text; x is 8 + 28 = 36 for each row.
    const ui::Rect r = m.tester.getRect(find::text(text));
    return ui::Offset(8 + 28, r.center().dy);
  }
};

TEST(CheckList, OutsideSelectionModeRowsTakeTheirOwnTaps) {
  ListFixture f;
  f.show(false);
  EXPECT_EQ(f.boxes(), 0u);
  f.m.tester.tap(find::text("项1"));
  // x = 300 lies far beyond the 60-wide button, so this tap lands on the empty part of row 2 and
  // must leave no trace in the log.
  f.m.tester.tapAt(ui::Offset(300, f.m.tester.getCenter(find::text("项2")).dy));
  f.m.tester.pumpAndSettle();
  EXPECT_EQ(f.log, (std::vector<std::string>{"button 1"}));
  EXPECT_EQ(f.selection->size(), 0u);
}

TEST(CheckList, HeaderRowsShowNoBoxAndAreNeverSelected) {
  ListFixture f;
  f.show(true);
  // Five rows less the headers at 0 and 3 leave boxes on rows 1, 2 and 4.
  EXPECT_EQ(f.boxes(), 3u);
  f.m.tester.tap(find::text("今天"), false);
  f.m.tester.tap(find::text("2人"), false);
  f.m.tester.pumpAndSettle();
  EXPECT_EQ(f.selection->size(), 0u);
  EXPECT_TRUE(f.log.empty());
  // Each image asked of the host is an unchecked circle.
  const auto& image = f.m.tester.widget<ui::Image>(find::byType<ui::Image>().first());
  EXPECT_EQ(image.width, 24.0);
  EXPECT_EQ(image.color, NMBColors::light().neutral5);
}

TEST(CheckList, FlipsAreWrittenInSelectionOrderAndReportedEachTime) {
  ListFixture f;
  f.show(true);
  // A tap on the row (its own button is blocked) and a tap on another row's box.
  f.m.tester.tap(find::text("项4"), false);
  f.m.tester.tapAt(f.boxOf("项1"));
  f.m.tester.tap(find::text("项2"), false);
  f.m.tester.pumpAndSettle();
  // The indexes come back in the order of the taps, not sorted, so row 4 leads.
  EXPECT_EQ(f.selection->selectedIndexes(), (std::vector<int>{4, 1, 2}));
  EXPECT_EQ(f.log, (std::vector<std::string>{"changed", "changed", "changed"}));
  // Tapped twice: the row stays in the map as not selected; selected again, it moves last.
  f.m.tester.tap(find::text("项4"), false);
  f.m.tester.pumpAndSettle();
  EXPECT_EQ(f.selection->selectedIndexes(), (std::vector<int>{1, 2}));
  EXPECT_TRUE(f.selection->contains(4));
  EXPECT_FALSE(f.selection->isSelected(4));
  f.m.tester.tap(find::text("项4"), false);
  f.m.tester.pumpAndSettle();
  EXPECT_EQ(f.selection->selectedIndexes(), (std::vector<int>{1, 2, 4}));
  // Three selections, one deselection and one reselection make five reports; a deselection counts
  // like a selection.
  EXPECT_EQ(f.log.size(), 5u);
  // A selected row is drawn on neutral7 with a green check.
  const auto& image = f.m.tester.widget<ui::Image>(find::byType<ui::Image>().first());
  EXPECT_EQ(image.color, NMBColors::light().greenBright);
  // This holds as soon as one such box exists; it does not tell which row drew it.
  EXPECT_TRUE(find::byWidgetPredicate([](const ui::Widget& w) {
                auto* box = dynamic_cast<const ui::ColoredBox*>(&w);
                return box && box->color == NMBColors::light().neutral7;
              }).exists());
}

TEST(CheckList, WithoutIgnoringARowsButtonStillWorksAndTheRestOfTheRowFlips) {
  ListFixture f;
  f.show(true, 5, /*canIgnoreItem=*/false, /*changeItemBackground=*/false);
  f.m.tester.tap(find::text("项1"));
  f.m.tester.tapAt(ui::Offset(300, f.m.tester.getCenter(find::text("项2")).dy));
  f.m.tester.pumpAndSettle();
  // The tap on row 1 reaches its button and does not flip the row as well; the one at x = 300
  // misses row 2's button and flips that row instead.
  EXPECT_EQ(f.log, (std::vector<std::string>{"button 1", "changed"}));
  EXPECT_EQ(f.selection->selectedIndexes(), (std::vector<int>{2}));
  EXPECT_FALSE(find::byWidgetPredicate([](const ui::Widget& w) {
                 auto* box = dynamic_cast<const ui::ColoredBox*>(&w);
                 return box && box->color == NMBColors::light().neutral7;
               }).exists());
}

TEST(CheckList, EntriesBeyondTheRowsAndAnEmptyListChangeNothing) {
  ListFixture f;
  // Index 7 is past the five rows, so it may neither add a box nor make an existing one look
  // checked.
  f.selection->set(7, true);
  f.show(true);
  EXPECT_EQ(f.boxes(), 3u);
  EXPECT_EQ(f.m.tester.widget<ui::Image>(find::byType<ui::Image>().first()).color,
            NMBColors::light().neutral5);
  // Cleared here because the first list has built separators through the same counter; what is
  // counted from now on belongs to the second call.
  f.separatorsBuilt = 0;
  f.show(true, 0);
  EXPECT_EQ(f.separatorsBuilt, 0);
}

}  // namespace check_list_test
}  // namespace app
