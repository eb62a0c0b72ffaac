/*
 * Tells header rows from other rows by the runtime type of the row object itself, so a header
 * wrapped inside another widget does not count as one.
 */
#include "module/widgets/check_list/check_list_header_row.hpp"

#include "module/pages/group/count_cell.hpp"

namespace app {

bool isCheckListHeaderRow(const ui::Widget& row) {
  return dynamic_cast<const CheckListHeaderRow*>(&row) != nullptr ||
         dynamic_cast<const CountCell*>(&row) != nullptr;
}

}  // namespace app
