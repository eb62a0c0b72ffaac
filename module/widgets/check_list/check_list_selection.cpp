/*
 * Keeps the selection as a flat list of index and flag pairs, searched from the front, so a lookup
 * takes time in proportion to its length. New entries are added only after a search, which keeps
 * each index in the list at most once.
 */
#include "module/widgets/check_list/check_list_selection.hpp"

namespace app {

// Gives entries_.size() for a missing index, so callers must compare before they use the result.
std::size_t CheckListSelection::find(int index) const {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].first == index) return i;
  return entries_.size();
}

bool CheckListSelection::isSelected(int index) const {
  const std::size_t at = find(index);
  return at != entries_.size() && entries_[at].second;
}

void CheckListSelection::set(int index, bool selected) {
  const std::size_t at = find(index);
  if (at == entries_.size()) {
    entries_.emplace_back(index, selected);
  } else if (selected && !entries_[at].second) {
    // Selecting 3, then 5, then switching 3 off and on again leaves the order 5, 3. Setting a row
    // that is already selected does not move it.
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
    entries_.emplace_back(index, true);
  } else {
    entries_[at].second = selected;
  }
}

void CheckListSelection::erase(int index) {
  const std::size_t at = find(index);
  if (at != entries_.size()) entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
}

std::vector<int> CheckListSelection::selectedIndexes() const {
  std::vector<int> out;
  for (const auto& [index, selected] : entries_)
    if (selected) out.push_back(index);
  return out;
}

}  // namespace app
