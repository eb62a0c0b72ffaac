#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "module/widgets/check_list/check_list_selection.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"

namespace app {

// A developer page: a numbered check list with selection and deletion.
class TestPage2 : public ui::StatefulWidget {
 public:
  // Rows 0 to rowCount - 1 (100 on the page the route opens).
  explicit TestPage2(std::int64_t rowCount = 100) : rowCount(rowCount) {}
  std::unique_ptr<ui::StateBase> createState() const override;

  std::int64_t rowCount;
};

// What the page keeps: the selection by row index, the mode and the rows.
struct TestPage2Rows {
  // Handed to the check list, which changes it in place.
  std::shared_ptr<CheckListSelection> selected = std::make_shared<CheckListSelection>();
  bool selectMode = true;
  std::vector<std::int64_t> numbers;

  // Removes the rows whose index is selected (indices of the list as it was shown), keeps the
  // others in order, clears the selection and leaves selection mode.
  void deleteIds();
  void deleteAll();
  // Flips selection mode and clears the selection.
  void toggleMode();
};

}  // namespace app
