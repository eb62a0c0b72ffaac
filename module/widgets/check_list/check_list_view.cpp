/*
 * Builds a lazy sliver whose rows are each wrapped with an optional check box and separator. The
 * list state makes one CheckBoxWrapper per index, and all of them share the caller's
 * CheckListSelection. A tap runs checkChanged, which writes to that selection, rebuilds the tapped
 * row and then notifies the caller. Rows read the selection while building and do not listen to
 * it, so a change made elsewhere shows only after the rows are rebuilt.
 */
#include "module/widgets/check_list/check_list_view.hpp"

#include <algorithm>

#include "module/services/image_loader.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/widgets/check_list/check_list_header_row.hpp"
#include "platform/ui/scrolling/sliver_list.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/cupertino_button.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/key.hpp"
#include "platform/ui/widgets/media_query.hpp"

namespace app {

namespace {

class CheckBoxWrapperState : public ui::State<CheckBoxWrapper> {
 public:
  // Without a selection object every row counts as unchecked.
  bool checked() const {
    const auto& selection = widget().selectedItems;
    return selection && selection->isSelected(widget().index);
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const CheckBoxWrapper& w = widget();
    const NMBColors& colors = NMBColors::current(context);
    const bool selectable = canSelectItem();
    // One flag decides both the check box and the tap handler, so a header row in selection mode
    // gets neither.
    const bool flips = w.selectMode && selectable;
    ui::WidgetList line;
    if (flips) line.push_back(buildCheckBox(context, colors));
    // A missing item becomes an empty box; canSelectItem treats it as selectable, so it still gets
    // a check box.
    ui::WidgetPtr item = w.item ? w.item : ui::make<ui::SizedBox>({});
    // The item fills the width the check box leaves. Ignoring pointers lets a tap on the item
    // reach the row's detector instead of the item's own controls; this covers header rows too,
    // although they do not flip.
    line.push_back(ui::make<ui::Expanded>(
        {.child = ui::make<ui::IgnorePointer>(
             {.ignoring = w.selectMode && w.canIgnoreItem, .child = item})}));
    ui::WidgetList parts{ui::make<ui::Row>({.children = std::move(line)})};
    if (w.separator) parts.push_back(w.separator);
    // The tint does not depend on selectMode: a row still selected when the mode ends stays
    // tinted.
    const bool tinted = checked() && w.changeItemBackground;
    // Opaque hit testing makes the blank parts of the row tappable. The separator lies inside the
    // detector, so a tap on it flips the row as well.
    return ui::make<ui::GestureDetector>({
        .onTap =
            flips ? std::function<void()>([this] { checkChanged(); }) : std::function<void()>(),
        .behavior = ui::HitTestBehavior::opaque,
        .child = ui::make<ui::ColoredBox>(
            {.color = tinted ? colors.neutral7 : ui::Color(0x00000000),
             .child = ui::make<ui::Column>({.mainAxisSize = ui::MainAxisSize::min,
                                            .crossAxisAlignment = ui::CrossAxisAlignment::stretch,
                                            .children = std::move(parts)})}),
    });
  }

 private:
  bool canSelectItem() const {
    const CheckBoxWrapper& w = widget();
    if (!w.item) return true;
    // A test given by the caller replaces the default one rather than adding to it.
    return !(w.isHeaderRow ? w.isHeaderRow(*w.item) : isCheckListHeaderRow(*w.item));
  }

  ui::WidgetPtr buildCheckBox(ui::BuildContext& context, const NMBColors& colors) {
    const bool on = checked();
    const double ratio = ui::MediaQuery::devicePixelRatioOf(context);
    // srcIn keeps only the image's alpha, so the palette supplies the colour in both states.
    return ui::make<ui::Padding>({
        .padding = ui::EdgeInsets::fromLTRB(8, 8, 0, 8),
        .child = ui::make<ui::CupertinoButton>({
            .child = ui::make<ui::Image>({
                .image = ImageLoader::loadLocalImage(
                    on ? CheckBoxWrapper::kCheckedImage : CheckBoxWrapper::kUncheckedImage, ratio),
                .width = 24.0,
                .height = 24.0,
                .color = on ? colors.greenBright : colors.neutral5,
                .colorBlendMode = ui::BlendMode::srcIn,
                .fit = ui::BoxFit::fill,
            }),
            .onPressed = [this] { checkChanged(); },
        }),
    });
  }

  void checkChanged() {
    const CheckBoxWrapper& w = widget();
    // With no selection to write to, a tap changes nothing and the callback is not called.
    if (!w.selectedItems) return;
    setState([&] { w.selectedItems->set(w.index, !checked()); });
    // Called after the flip is stored, so the caller already reads the new value.
    if (w.didChangeSelectedItems) w.didChangeSelectedItems();
  }
};

}  // namespace

std::unique_ptr<ui::StateBase> CheckListView::createState() const {
  return std::make_unique<CheckListViewState>();
}

std::unique_ptr<ui::StateBase> CheckBoxWrapper::createState() const {
  return std::make_unique<CheckBoxWrapperState>();
}

ui::WidgetPtr CheckListViewState::build(ui::BuildContext&) {
  const CheckListView& w = widget();
  // The builders are copied into the delegate: the list widget may be replaced while its rows
  // are still being built lazily.
  auto rows = [itemBuilder = w.itemBuilder, separatorBuilder = w.separatorBuilder,
               selection = w.selectedItems, selectMode = w.selectMode,
               canIgnoreItem = w.canIgnoreItem, changeItemBackground = w.changeItemBackground,
               didChange = w.didChangeSelectedItems,
               isHeaderRow = w.isHeaderRow](ui::BuildContext& context, int index) -> ui::WidgetPtr {
    // The key is the position, so a row's state belongs to its index, not to the data shown there.
    // That works because the state keeps no fields of its own.
    return ui::make<CheckBoxWrapper>({
        .key = ui::valueKey(index),
        .selectedItems = selection,
        .index = index,
        .item = itemBuilder ? itemBuilder(context, index) : nullptr,
        .separator = separatorBuilder ? separatorBuilder(context, index) : nullptr,
        .selectMode = selectMode,
        .canIgnoreItem = canIgnoreItem,
        .changeItemBackground = changeItemBackground,
        .didChangeSelectedItems = didChange,
        .isHeaderRow = isHeaderRow,
    });
  };
  // A negative itemCount gives an empty list.
  return ui::SliverList::builder(rows, std::max(0, w.itemCount));
}

}  // namespace app
