/*
 * Elements that need building sit on a list of raw pointers, and detached subtrees wait on a
 * second list that owns them. A build pass walks the first list shallowest first, since rebuilding
 * a parent may already bring its descendants up to date, and leaves entries in place until the
 * outermost pass ends. finalizeTree then empties the second list. It belongs after the build,
 * because an element can be taken back for reuse through takeInactive just until then.
 */
#include "platform/ui/widgets/build_owner.hpp"

#include <algorithm>

#include "platform/ui/foundation/error_reporting.hpp"
#include "platform/ui/widgets/element.hpp"

namespace ui {

BuildOwner::~BuildOwner() = default;

void BuildOwner::scheduleBuildFor(Element* element) {
  if (element->inDirtyList_) {
    // The element is already queued, but it may have become dirty again after its turn or moved to
    // another depth, so the running pass has to sort and look again.
    needsResort_ = true;
    return;
  }
  // Fires once per batch: just the first element queued outside a build pass asks for a frame.
  if (!inBuildScope_ && dirty_.empty() && onBuildScheduled_) onBuildScheduled_();
  dirty_.push_back(element);
  element->inDirtyList_ = true;
}

void BuildOwner::forgetDirty(Element* element) {
  if (!element->inDirtyList_) return;
  dirty_.erase(std::remove(dirty_.begin(), dirty_.end(), element), dirty_.end());
  element->inDirtyList_ = false;
}

void BuildOwner::buildScope(Element* context, const std::function<void()>& callback) {
  if (!callback && dirty_.empty()) return;
  bool outer = !inBuildScope_;
  inBuildScope_ = true;
  try {
    if (callback) callback();
  } catch (...) {
    reportError({std::current_exception(), "widgets library", "while rebuilding dirty elements"});
  }
  auto byDepth = [](Element* a, Element* b) {
    if (a->depth() != b->depth()) return a->depth() < b->depth();
    return a->dirty() && !b->dirty();
  };
  std::sort(dirty_.begin(), dirty_.end(), byDepth);
  needsResort_ = false;
  std::size_t count = dirty_.size();
  std::size_t index = 0;
  while (index < count) {
    Element* e = dirty_[index];
    try {
      e->rebuild();
    } catch (...) {
      reportError(
          {std::current_exception(), "widgets library", "while rebuilding " + e->toStringShort()});
    }
    // Advancing before the check lets the walk back below start from the entry just rebuilt.
    ++index;
    // Sorting puts dirty entries before finished ones of equal depth, then the index steps back
    // over dirty entries. With A at depth 2 and B at depth 4 both done, a newly queued C at depth
    // 3 gives A, C, B; the index goes from 2 to 1 and C is built next.
    if (count < dirty_.size() || needsResort_) {
      std::sort(dirty_.begin() + static_cast<std::ptrdiff_t>(0), dirty_.end(), byDepth);
      needsResort_ = false;
      count = dirty_.size();
      while (index > 0 && dirty_[index - 1]->dirty()) --index;
    }
  }
  (void)context;
  // A nested call leaves the list alone, as the outer loop is still indexing into it.
  if (outer) {
    for (Element* e : dirty_) e->inDirtyList_ = false;
    dirty_.clear();
    inBuildScope_ = false;
  }
}

void BuildOwner::addInactive(std::shared_ptr<Element> element) {
  if (element->isActive()) element->deactivateRecursively();
  inactive_.push_back(std::move(element));
}

std::shared_ptr<Element> BuildOwner::takeInactive(Element* element) {
  auto it = std::find_if(inactive_.begin(), inactive_.end(),
                         [&](const auto& p) { return p.get() == element; });
  if (it == inactive_.end()) return nullptr;
  // The copy keeps the element alive once its list entry is erased.
  auto p = *it;
  inactive_.erase(it);
  return p;
}

void BuildOwner::finalizeTree() {
  while (!inactive_.empty()) {
    // Unmounting may deactivate further elements; they land in the emptied member list and are
    // handled by another round of the loop.
    auto list = std::move(inactive_);
    inactive_.clear();
    std::sort(list.begin(), list.end(),
              [](const auto& a, const auto& b) { return a->depth() > b->depth(); });
    for (auto& e : list) {
      try {
        e->unmountRecursively();
      } catch (...) {
        reportError(
            {std::current_exception(), "widgets library", "while finalizing the widget tree"});
      }
    }
  }
}

}  // namespace ui
