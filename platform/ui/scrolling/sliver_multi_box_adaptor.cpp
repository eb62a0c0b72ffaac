/*
 * Keeps the elements of a lazy sliver's children in a map by index and builds them on demand.
 * Layout calls createChild() and removeChild(), which run in a build scope and go through
 * updateChild(); the render object hooks then put the boxes into the sliver or take them out. A
 * new widget or a rebuild instead refreshes the children already present, then requests layout.
 * After layout, the same map yields the index range reported to the delegate.
 */
#include "platform/ui/scrolling/sliver_multi_box_adaptor.hpp"

#include <algorithm>
#include <cmath>

#include "platform/runtime/errors.hpp"
#include "platform/ui/widgets/build_owner.hpp"

namespace ui {

std::shared_ptr<Element> SliverMultiBoxAdaptorWidget::createElement() const {
  return std::make_shared<SliverMultiBoxAdaptorElement>();
}

RenderSliverBoxChildManager& childManagerOf(BuildContext& context) {
  // The context and the manager are separate bases of the element, so only a dynamic_cast can get
  // from one to the other; it yields null for any other element.
  auto* manager = dynamic_cast<RenderSliverBoxChildManager*>(&context);
  if (!manager)
    throw runtime::StateError("a lazy sliver's render object needs its own element as context");
  return *manager;
}

WidgetPtr SliverMultiBoxAdaptorElement::buildChild(int index) {
  const auto& delegate = adaptorWidget().childDelegate();
  if (!delegate) return nullptr;
  // Counts requests to the delegate, including rebuilds and those that return no widget.
  ++buildCount_;
  return delegate->build(*this, index);
}

void SliverMultiBoxAdaptorElement::inBuildScope(const std::function<void()>& fn) {
  // Without an owner there is no scope to open, so the work runs directly.
  if (owner()) {
    owner()->buildScope(this, fn);
  } else {
    fn();
  }
}

void SliverMultiBoxAdaptorElement::update(WidgetPtr newWidget) {
  // Copied, not referenced: the base update replaces the widget that holds this pointer, and the
  // old delegate is still needed for the comparison.
  SliverChildDelegatePtr oldDelegate = adaptorWidget().childDelegate();
  RenderObjectElement::update(std::move(newWidget));
  const SliverChildDelegatePtr& newDelegate = adaptorWidget().childDelegate();
  // The null tests must come before typeid and shouldRebuild(), which dereference both delegates.
  // Delegates of different types rebuild without being asked, so shouldRebuild() only meets an old
  // delegate of its own type.
  if (newDelegate != oldDelegate &&
      (!newDelegate || !oldDelegate || typeid(*newDelegate) != typeid(*oldDelegate) ||
       newDelegate->shouldRebuild(*oldDelegate))) {
    rebuildChildren();
  }
}

void SliverMultiBoxAdaptorElement::performRebuild() {
  RenderObjectElement::performRebuild();
  rebuildChildren();
}

void SliverMultiBoxAdaptorElement::rebuildChildren() {
  const auto& delegate = adaptorWidget().childDelegate();
  // The elements move to a local map that keeps them alive while the member is refilled under new
  // indexes. The clear() is needed because a moved-from map has no guaranteed content.
  auto old = std::move(childElements_);
  childElements_.clear();
  for (auto& [index, element] : old) {
    int newIndex = index;
    if (delegate && element && element->widget().key()) {
      // A keyed child follows its key: if the item at 2 is now found at 5, its element is updated
      // with the widget for 5 rather than with whatever took its place. Without a key or a match
      // it keeps its index.
      if (auto moved = delegate->findIndexByKey(*element->widget().key())) newIndex = *moved;
    }
    if (childElements_.count(newIndex)) newIndex = index;
    auto result = updateChild(element, buildChild(newIndex), newIndex);
    // An index for which no element results drops out of the map.
    if (result) childElements_[newIndex] = std::move(result);
  }
  sliver().markNeedsLayout();
}

void SliverMultiBoxAdaptorElement::visitChildren(
    const std::function<void(Element&)>& visitor) const {
  // A copy, holding each child alive: a visitor may change the children (deactivation). One
  // vector, not a copy of the map, which would allocate a node per built row on every visit.
  std::vector<std::shared_ptr<Element>> copy;
  copy.reserve(childElements_.size());
  for (const auto& [i, e] : childElements_)
    if (e) copy.push_back(e);
  for (const auto& e : copy) visitor(*e);
}

// Only drops the map's reference, without updating or removing the child. The search is by
// identity, as no index is passed in, and it ends at the erase, which invalidates the iterator.
void SliverMultiBoxAdaptorElement::forgetChild(Element& child) {
  for (auto it = childElements_.begin(); it != childElements_.end(); ++it) {
    if (it->second.get() == &child) {
      childElements_.erase(it);
      return;
    }
  }
}

namespace {
RenderBox& boxOf(RenderObjectElement& child) {
  auto* box = asBox(&child.renderObject());
  if (!box)
    throw runtime::ArgumentError("the children of a lazy list must be boxes, not " +
                                 child.renderObject().debugName());
  return *box;
}
}  // namespace

void SliverMultiBoxAdaptorElement::insertRenderObjectChild(RenderObjectElement& child, int slot) {
  sliver().insertChild(boxOf(child), slot);
  child.applyParentData();
}

void SliverMultiBoxAdaptorElement::moveRenderObjectChild(RenderObjectElement& child, int,
                                                         int newSlot) {
  sliver().moveChild(boxOf(child), newSlot);
}

void SliverMultiBoxAdaptorElement::removeRenderObjectChild(RenderObjectElement& child, int) {
  // boxOf() refuses a child that is not a box on insertion, so here such a child is skipped rather
  // than reported again.
  if (auto* box = asBox(&child.renderObject())) sliver().removeChildBox(*box);
}

void SliverMultiBoxAdaptorElement::createChild(int index) {
  inBuildScope([&] {
    auto it = childElements_.find(index);
    std::shared_ptr<Element> existing = it == childElements_.end() ? nullptr : it->second;
    // An element already at this index is updated in place; otherwise updateChild() starts from
    // null. If the delegate has nothing for the index, no entry is left behind.
    auto result = updateChild(existing, buildChild(index), index);
    if (result) {
      childElements_[index] = std::move(result);
    } else {
      childElements_.erase(index);
    }
  });
}

void SliverMultiBoxAdaptorElement::removeChild(RenderBox& child) {
  int index = RenderSliverMultiBoxAdaptor::indexOf(child);
  inBuildScope([&] {
    auto it = childElements_.find(index);
    if (it == childElements_.end()) {
      // No element claims it (should not happen): at least take it out of the sliver.
      sliver().removeChildBox(child);
      return;
    }
    // This copy keeps the element alive after the erase, until updateChild() with a null widget
    // has taken it down.
    auto element = it->second;
    childElements_.erase(it);
    updateChild(element, nullptr, index);
  });
}

double SliverMultiBoxAdaptorElement::estimateMaxScrollOffset(const SliverConstraints& constraints,
                                                             int firstIndex, int lastIndex,
                                                             double leading, double trailing) {
  // Sources go from best informed to roughest: the widget, the delegate, then an average over the
  // laid-out children.
  if (auto w = adaptorWidget().estimateMaxScrollOffset(constraints, firstIndex, lastIndex, leading,
                                                       trailing))
    return *w;
  const auto& delegate = adaptorWidget().childDelegate();
  if (delegate) {
    if (auto d = delegate->estimateMaxScrollOffset(firstIndex, lastIndex, leading, trailing))
      return *d;
  }
  auto count = childCount();
  // An unknown count means the end is unknown, so the extent is unbounded.
  if (!count) return kInfinity;
  // Once the last child is laid out, its trailing edge is the true end. This also covers a count
  // of 0.
  if (lastIndex >= *count - 1) return trailing;
  int reified = lastIndex - firstIndex + 1;
  if (reified <= 0) return trailing;
  // Children 5 to 9 spanning 250 to 500 average 50; with 100 children, 90 remain after index 9, so
  // the estimate is 500 + 50 * 90 = 5000.
  double average = (trailing - leading) / reified;
  return trailing + average * (*count - lastIndex - 1);
}

std::optional<int> SliverMultiBoxAdaptorElement::childCount() const {
  const auto& delegate = adaptorWidget().childDelegate();
  // No delegate means a known count of 0, unlike an empty optional, which means the count is
  // unknown.
  return delegate ? delegate->estimatedChildCount() : std::optional<int>(0);
}

void SliverMultiBoxAdaptorElement::didFinishLayout() {
  const auto& delegate = adaptorWidget().childDelegate();
  if (!delegate || childElements_.empty()) return;
  // The map is sorted, so its ends are the lowest and highest built index. Indexes between them
  // may be missing: 3, 10 and 11 are reported as 3 and 11. An empty map has no ends, hence the
  // check above.
  delegate->didFinishLayout(childElements_.begin()->first, childElements_.rbegin()->first);
}

std::vector<int> SliverMultiBoxAdaptorElement::builtIndexes() const {
  std::vector<int> out;
  out.reserve(childElements_.size());
  for (auto& [i, e] : childElements_) out.push_back(i);
  return out;
}

}  // namespace ui
