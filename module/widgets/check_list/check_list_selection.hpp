#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace app {

// The selection of a check list: row index to selected, in the order the rows were selected. A
// missing index counts as not selected; a deselected row keeps its entry with false, and a row
// selected again moves to the end.
class CheckListSelection {
 public:
  using Entry = std::pair<int, bool>;

  bool isSelected(int index) const;
  void set(int index, bool selected);
  void erase(int index);
  void clear() { entries_.clear(); }
  bool contains(int index) const { return find(index) != entries_.size(); }
  std::size_t size() const { return entries_.size(); }
  // Every entry, selected or not, in selection order.
  const std::vector<Entry>& entries() const { return entries_; }
  // The selected indexes, in selection order.
  std::vector<int> selectedIndexes() const;

 private:
  std::size_t find(int index) const;
  std::vector<Entry> entries_;
};

}  // namespace app
