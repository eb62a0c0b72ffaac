#pragma once

namespace ui {
class Widget;
}

namespace app {

// Mixed into a row widget that heads a group of rows (a day, a count): a check list never shows
// a check box on it and never selects it.
class CheckListHeaderRow {
 public:
  virtual ~CheckListHeaderRow() = default;
};

// Whether a row widget is a header row: it carries the marker, or it is the group tools' count
// header.
bool isCheckListHeaderRow(const ui::Widget& row);

}  // namespace app
