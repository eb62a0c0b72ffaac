#pragma once

#include <functional>
#include <memory>

#include "module/widgets/check_list/check_list_selection.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"

namespace app {

using CheckListItemBuilder = std::function<ui::WidgetPtr(ui::BuildContext&, int index)>;
// Whether a row widget is a header row (never selectable).
using CheckListHeaderTest = std::function<bool(const ui::Widget& row)>;

struct CheckListViewArgs {
  ui::KeyPtr key = {};
  CheckListItemBuilder itemBuilder = {};
  int itemCount = 0;
  // Owned by the caller and changed in place by the list.
  std::shared_ptr<CheckListSelection> selectedItems = {};
  // The widget under row i.
  CheckListItemBuilder separatorBuilder = {};
  bool selectMode = false;
  // In selection mode the row widget itself gets no pointer events.
  bool canIgnoreItem = true;
  // A selected row is drawn on the palette's neutral7.
  bool changeItemBackground = true;
  // Called after every flip; the caller reads selectedItems itself.
  std::function<void()> didChangeSelectedItems = {};
  // None: isCheckListHeaderRow.
  CheckListHeaderTest isHeaderRow = {};
};

// A sliver of rows that can be switched into selection mode: then every row but the header rows
// shows a round check box at its left, and a tap on the row or its box flips the row in
// selectedItems. Outside selection mode the rows handle their own taps.
class CheckListView : public ui::WidgetWith<ui::StatefulWidget, CheckListViewArgs> {
 public:
  using WidgetWith::WidgetWith;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class CheckListViewState : public ui::State<CheckListView> {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) override;
};

struct CheckBoxWrapperArgs {
  ui::KeyPtr key = {};
  std::shared_ptr<CheckListSelection> selectedItems = {};
  int index = 0;
  ui::WidgetPtr item = {};
  ui::WidgetPtr separator = {};
  bool selectMode = false;
  bool canIgnoreItem = true;
  bool changeItemBackground = true;
  std::function<void()> didChangeSelectedItems = {};
  CheckListHeaderTest isHeaderRow = {};
};

// One row of a check list: the row widget (with the check box before it in selection mode),
// then its separator.
class CheckBoxWrapper : public ui::WidgetWith<ui::StatefulWidget, CheckBoxWrapperArgs> {
 public:
  using WidgetWith::WidgetWith;
  std::unique_ptr<ui::StateBase> createState() const override;

  static constexpr const char* kCheckedImage = "ic_checked";
  static constexpr const char* kUncheckedImage = "ic_checked_circle";
};

}  // namespace app
