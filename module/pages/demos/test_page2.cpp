/*
 * Shows a numbered list whose rows can be ticked and deleted. The row data and its deletion rules
 * live in TestPage2Rows, apart from the widgets, and the page state calls them inside setState so
 * that each change rebuilds the list. The check list writes ticks into the shared selection object
 * by row index, so an operation that changes the rows or the mode also clears that selection.
 */
#include "module/pages/demos/test_page2.hpp"

#include <limits>
#include <string>

#include "module/pages/demos/test_item.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/utils/utils.hpp"
#include "module/widgets/check_list/check_list_view.hpp"
#include "module/widgets/navbar/nav_bar_scope.hpp"
#include "module/widgets/navbar/nav_bar_widget.hpp"
#include "module/widgets/splash/toggle_action_button.hpp"
#include "platform/runtime/debug_print.hpp"
#include "platform/ui/scrolling/scroll_view.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {

void TestPage2Rows::deleteIds() {
  // By the indices that were shown: removing one row must not move the next one selected.
  std::vector<std::int64_t> kept;
  // Rows to keep are copied to a new vector, so the indices stay those of the shown list during
  // the whole loop. With rows 0, 1, 2, 3 and indices 1 and 2 selected, 0 and 3 remain.
  kept.reserve(numbers.size());
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    // The selection is keyed by int. A row past the largest int cannot be selected, so it is kept
    // without a cast that would change its index.
    if (i > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
        !selected->isSelected(static_cast<int>(i))) {
      kept.push_back(numbers[i]);
    }
  }
  numbers = std::move(kept);
  // The old indices now point at other rows or past the end, so they must not survive the
  // deletion.
  selected->clear();
  selectMode = false;
}

void TestPage2Rows::deleteAll() {
  selected->clear();
  numbers.clear();
  selectMode = false;
}

void TestPage2Rows::toggleMode() {
  // The selection is cleared in both directions: leaving the mode drops the ticks, and entering it
  // starts with none.
  selectMode = !selectMode;
  selected->clear();
}

namespace {

// Owns the rows for the life of the page; the widgets are rebuilt from them after each setState.
class TestState2 : public ui::State<TestPage2> {
 public:
  void initState() override {
    // A negative rowCount would turn into a huge size in the cast, so it is raised to 0 here; the
    // loop below then adds nothing. The count is read just once, when the state starts.
    rows_.numbers.reserve(static_cast<std::size_t>(std::max<std::int64_t>(widget().rowCount, 0)));
    for (std::int64_t i = 0; i < widget().rowCount; ++i) rows_.numbers.push_back(i);
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    runtime::debugPrint("page2 build");
    const NMBColors& colors = NMBColors::current(context);
    auto body = ui::make<ui::Container>({
        .color = colors.neutral9,
        .child = buildContent(colors),
    });
    return ui::make<NavBarScope>({
        .child = ui::make<ui::Column>({
            .children = {navBar(), ui::make<ui::Expanded>({.child = body})},
        }),
    });
  }

 private:
  ui::WidgetPtr navBar() {
    return ui::make<NavBarWidget>({
        .title = "page2",
        .showSeparator = true,
        .actions = {ui::make<ToggleActionButton>({
            .state = rows_.selectMode ? ToggleState::on : ToggleState::off,
            .onTitle = "取消",
            .offTitle = "删除",
            .onPressed = [this] { setState([&] { rows_.toggleMode(); }); },
        })},
    });
  }

  ui::WidgetPtr buildContent(const NMBColors& colors) {
    std::vector<ui::WidgetPtr> children = {
        ui::make<ui::Expanded>({.child = buildListView(colors)})};
    // The pane with the two delete actions is there just in selection mode; without it the list
    // takes the whole height.
    if (rows_.selectMode) children.push_back(buildSelectPane(colors));
    return ui::make<ui::Column>({.children = std::move(children)});
  }

  ui::WidgetPtr buildListView(const NMBColors& colors) {
    // The rows as they are now: the list builds them lazily, after this build has returned.
    auto numbers = std::make_shared<const std::vector<std::int64_t>>(rows_.numbers);
    return ui::make<ui::CustomScrollView>({
        .slivers = {ui::make<CheckListView>({
            .itemBuilder = [numbers](ui::BuildContext&, int i) -> ui::WidgetPtr {
              return ui::make<TestItem>(numbers->at(static_cast<std::size_t>(i)));
            },
            .itemCount = static_cast<int>(std::min<std::size_t>(
                numbers->size(), static_cast<std::size_t>(std::numeric_limits<int>::max()))),
            .selectedItems = rows_.selected,
            .separatorBuilder = [separator = colors.separator](ui::BuildContext& context,
                                                               int) -> ui::WidgetPtr {
              // The toolkit's divider: 16 of room around a hairline.
              return ui::make<ui::SizedBox>({
                  .height = 16,
                  .child = ui::make<ui::Center>(ui::make<ui::Container>({
                      .color = separator,
                      .height = Utils::separatorThickness(context),
                  })),
              });
            },
            .selectMode = rows_.selectMode,
        })},
    });
  }

  ui::WidgetPtr buildSelectPane(const NMBColors& colors) {
    // The colours are captured by reference, which holds because the helper is used up within this
    // build; the tap callback is moved into the widget that outlives it.
    auto label = [&](const char* text, std::function<void()> onTap) {
      return ui::make<ui::GestureDetector>({
          .onTap = std::move(onTap),
          .behavior = ui::HitTestBehavior::opaque,
          .child = ui::make<ui::Text>(text, ui::TextArgs{.style = NMBTextStyles::p4(colors.green)}),
      });
    };
    return ui::make<ui::Container>({
        .padding = ui::EdgeInsets::all(15),
        .color = colors.neutral8,
        .height = 64,
        .child = ui::make<ui::Row>({
            .mainAxisAlignment = ui::MainAxisAlignment::spaceBetween,
            .crossAxisAlignment = ui::CrossAxisAlignment::center,
            .children = {label("全部删除", [this] { setState([&] { rows_.deleteAll(); }); }),
                         label("确定",
                               [this] {
                                 // The count is logged before the deletion, since deleteIds clears
                                 // the selection and the size would then be 0.
                                 runtime::debugPrint(
                                     "共选择了 " + std::to_string(rows_.selected->size()) + " 个");
                                 setState([&] { rows_.deleteIds(); });
                               })},
        }),
    });
  }

  // Starts in selection mode with no numbers; initState fills them.
  TestPage2Rows rows_;
};

}  // namespace

std::unique_ptr<ui::StateBase> TestPage2::createState() const {
  return std::make_unique<TestState2>();
}

}  // namespace app
