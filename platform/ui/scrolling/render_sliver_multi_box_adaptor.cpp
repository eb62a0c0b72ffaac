/*
 * Holds the built children of a lazy sliver in a vector sorted by index, and those set aside alive
 * in a map keyed by index. The layout helpers ask the child manager to build or remove a child,
 * and the manager's calls back into insertChild and removeChildBox change the containers. So each
 * helper that asks for a child looks afterwards whether one really arrived at the wanted index.
 * Painting, hit testing and the position getters then read the offsets that layout left in the
 * children's parent data.
 */
#include "platform/ui/scrolling/render_sliver_multi_box_adaptor.hpp"

#include <algorithm>

#include "platform/runtime/errors.hpp"

namespace ui {

// The containers hold plain pointers, and no child is deleted here. Both are walked because a
// set-aside child still has this sliver as its parent.
RenderSliverMultiBoxAdaptor::~RenderSliverMultiBoxAdaptor() {
  for (auto* c : children_) c->clearParentLink();
  for (auto& [i, c] : keepAliveBucket_) c->clearParentLink();
}

namespace {

// Children are kept in index order: positions are found by binary search, not by a walk, so a
// list with many built rows does not get slower per row.
bool indexBelow(RenderBox* c, int index) {
  return RenderSliverMultiBoxAdaptor::indexOf(*c) < index;
}
// The arguments are the other way round from indexBelow: upper_bound passes the value first,
// lower_bound the element first.
bool indexAbove(int index, RenderBox* c) {
  return index < RenderSliverMultiBoxAdaptor::indexOf(*c);
}

// Two children can share an index for a moment, for example when the child at 1 is moved to 0
// before the old 0 has moved on. The loop therefore compares pointers through the run of equal
// indexes.
template <class Vector>
auto findChildIn(Vector& children, const RenderBox& child) {
  const int index = RenderSliverMultiBoxAdaptor::indexOf(child);
  for (auto it = std::lower_bound(children.begin(), children.end(), index, indexBelow);
       it != children.end() && RenderSliverMultiBoxAdaptor::indexOf(**it) == index; ++it)
    if (*it == &child) return it;
  // Not where its index says (not a child of this list): look everywhere.
  return std::find(children.begin(), children.end(), &child);
}

}  // namespace

// Gives the next child in the vector, whose index need not be one higher. The answer is null for
// the last child and for one that is not in the live list.
RenderBox* RenderSliverMultiBoxAdaptor::childAfter(const RenderBox& child) const {
  auto it = findChildIn(children_, child);
  if (it == children_.end() || ++it == children_.end()) return nullptr;
  return *it;
}

void RenderSliverMultiBoxAdaptor::setupParentData(RenderObject& child) {
  if (!dynamic_cast<SliverMultiBoxAdaptorParentData*>(child.parentData()))
    child.setParentData(std::make_unique<SliverMultiBoxAdaptorParentData>());
}

// The child is adopted before its data is used, because dataOf casts the parent data without a
// check.
void RenderSliverMultiBoxAdaptor::insertChild(RenderBox& child, int index) {
  adoptChild(child);
  auto& data = dataOf(child);
  data.index = index;
  data.keptAlive = false;
  // If the child at index 3 was removed at offset 240 outside layout, its replacement starts at
  // 240 instead of 0. The entry stays until forgetReplacedOffsets.
  if (auto r = replacedOffsets_.find(index); r != replacedOffsets_.end())
    data.layoutOffset = r->second;
  children_.insert(std::upper_bound(children_.begin(), children_.end(), index, indexAbove), &child);
}

void RenderSliverMultiBoxAdaptor::moveChild(RenderBox& child, int index) {
  auto& data = dataOf(child);
  if (data.index == index) return;
  if (data.keptAlive) {
    keepAliveBucket_.erase(data.index);
    data.index = index;
    keepAliveBucket_[index] = &child;
  } else {
    // The child leaves the vector before its index changes, so the vector is still sorted for the
    // upper_bound below. Moving 1 to 5 in 0, 1, 2, 3 gives 0, 2, 3, 5.
    if (auto it = findChildIn(children_, child); it != children_.end()) children_.erase(it);
    data.index = index;
    children_.insert(std::upper_bound(children_.begin(), children_.end(), index, indexAbove),
                     &child);
  }
  markNeedsLayout();
}

void RenderSliverMultiBoxAdaptor::removeChildBox(RenderBox& child) {
  auto it = findChildIn(children_, child);
  if (it != children_.end()) {
    // A removal during layout records nothing. The offset is read before dropChild, while the
    // child still belongs to this sliver.
    if (owner() && !owner()->debugDoingLayout())
      replacedOffsets_[dataOf(child).index] = dataOf(child).layoutOffset;
    children_.erase(it);
    dropChild(child);
    return;
  }
  // Set-aside children are looked for by pointer, not by key. A child found in neither container
  // is ignored.
  for (auto b = keepAliveBucket_.begin(); b != keepAliveBucket_.end(); ++b) {
    if (b->second == &child) {
      keepAliveBucket_.erase(b);
      dropChild(child);
      return;
    }
  }
}

void RenderSliverMultiBoxAdaptor::removeChildFromElement(RenderObject* child) {
  if (auto* box = asBox(child)) removeChildBox(*box);
}

void RenderSliverMultiBoxAdaptor::visitChildren(
    const std::function<void(RenderObject&)>& visitor) const {
  for (auto* c : children_) visitor(*c);
  for (auto& [i, c] : keepAliveBucket_) visitor(*c);
}

// A set-aside child comes back with its state and needs no adopting, as it was not dropped.
// Otherwise the manager is asked, and it may add nothing.
void RenderSliverMultiBoxAdaptor::createOrObtainChild(int index) {
  invokeLayoutCallback([&] {
    auto kept = keepAliveBucket_.find(index);
    if (kept != keepAliveBucket_.end()) {
      RenderBox* child = kept->second;
      keepAliveBucket_.erase(kept);
      dataOf(*child).keptAlive = false;
      children_.insert(std::upper_bound(children_.begin(), children_.end(), index, indexAbove),
                       child);
      return;
    }
    manager_->createChild(index);
  });
}

// The child must be out of children_ afterwards on both paths, because collectGarbage reads the
// front or back again on each round.
void RenderSliverMultiBoxAdaptor::destroyOrCacheChild(RenderBox& child) {
  auto& data = dataOf(child);
  if (data.keepAlive) {
    if (auto it = findChildIn(children_, child); it != children_.end()) children_.erase(it);
    keepAliveBucket_[data.index] = &child;
    data.keptAlive = true;
  } else {
    manager_->removeChild(child);
  }
}

// Meant for an empty list: it looks at the first child alone to see whether the build worked. The
// child gets its offset here but is not laid out.
bool RenderSliverMultiBoxAdaptor::addInitialChild(int index, double layoutOffset) {
  createOrObtainChild(index);
  RenderBox* first = firstChild();
  if (first && indexOf(*first) == index) {
    dataOf(*first).layoutOffset = layoutOffset;
    return true;
  }
  manager_->setDidUnderflow(true);
  return false;
}

// With a first child at 5 this asks for 4. If nothing is built, the first child is still 5 and the
// index test fails. The caller has to set the new child's offset.
RenderBox* RenderSliverMultiBoxAdaptor::insertAndLayoutLeadingChild(
    const BoxConstraints& childConstraints) {
  RenderBox* first = firstChild();
  if (!first) return nullptr;
  int index = indexOf(*first) - 1;
  if (index < 0) {
    manager_->setDidUnderflow(true);
    return nullptr;
  }
  createOrObtainChild(index);
  RenderBox* now = firstChild();
  if (now && indexOf(*now) == index) {
    now->layout(childConstraints, true);
    return now;
  }
  manager_->setDidUnderflow(true);
  return nullptr;
}

RenderBox* RenderSliverMultiBoxAdaptor::insertAndLayoutChild(const BoxConstraints& childConstraints,
                                                             const RenderBox& after) {
  int index = indexOf(after) + 1;
  // With a count of 10, asking for the child after 9 stops here. Without a count, the end shows
  // when createChild adds nothing.
  if (auto count = manager_->childCount(); count && index >= *count) {
    manager_->setDidUnderflow(true);
    return nullptr;
  }
  createOrObtainChild(index);
  RenderBox* child = childAfter(after);
  if (child && indexOf(*child) == index) {
    child->layout(childConstraints, true);
    return child;
  }
  manager_->setDidUnderflow(true);
  return nullptr;
}

void RenderSliverMultiBoxAdaptor::collectGarbage(int leading, int trailing) {
  invokeLayoutCallback([&] {
    while (leading-- > 0 && !children_.empty()) destroyOrCacheChild(*children_.front());
    while (trailing-- > 0 && !children_.empty()) destroyOrCacheChild(*children_.back());
    // Kept-alive children that no longer want it go now.
    std::vector<RenderBox*> release;
    // The children are gathered first, since removeChild can erase from the map being walked.
    for (auto& [i, c] : keepAliveBucket_)
      if (!dataOf(*c).keepAlive) release.push_back(c);
    for (auto* c : release) manager_->removeChild(*c);
  });
}

// Stopping at the first match relies on the index order. For children 3, 4, 5, 6 a firstIndex of 5
// gives 2, and a lastIndex of 5 gives 1 in the trailing count.
int RenderSliverMultiBoxAdaptor::calculateLeadingGarbage(int firstIndex) const {
  int count = 0;
  for (auto* c : children_) {
    if (indexOf(*c) >= firstIndex) break;
    ++count;
  }
  return count;
}

int RenderSliverMultiBoxAdaptor::calculateTrailingGarbage(int lastIndex) const {
  int count = 0;
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    if (indexOf(**it) <= lastIndex) break;
    ++count;
  }
  return count;
}

// A child at offset 500 with the list scrolled by 420 is at 80; one that starts before the scroll
// offset gets a negative position.
double RenderSliverMultiBoxAdaptor::childMainAxisPosition(const RenderObject& child) const {
  return static_cast<const SliverMultiBoxAdaptorParentData*>(child.parentData())->layoutOffset -
         constraints().scrollOffset;
}

double RenderSliverMultiBoxAdaptor::childCrossAxisPosition(const RenderObject& child) const {
  return static_cast<const SliverMultiBoxAdaptorParentData*>(child.parentData())->crossAxisOffset;
}

std::optional<double> RenderSliverMultiBoxAdaptor::childScrollOffset(
    const RenderObject& child) const {
  return static_cast<const SliverMultiBoxAdaptorParentData*>(child.parentData())->layoutOffset;
}

void RenderSliverMultiBoxAdaptor::paint(PaintingContext& context, Offset offset) {
  bool vertical = constraints().axis() == Axis::vertical;
  double limit = constraints().remainingPaintExtent;
  for (RenderBox* child : children_) {
    double main = childMainAxisPosition(*child);
    // Children in the cache region only are laid out, not painted.
    if (main >= limit || main + paintExtentOf(*child) <= 0) continue;
    double cross = childCrossAxisPosition(*child);
    context.paintChild(*child, offset + (vertical ? Offset{cross, main} : Offset{main, cross}));
  }
}

bool RenderSliverMultiBoxAdaptor::hitTestChildren(BoxHitTestResult& result, double mainAxisPosition,
                                                  double crossAxisPosition) {
  // Later children are painted over earlier ones, so they are tested first.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    if (hitTestBoxChild(result, **it, mainAxisPosition, crossAxisPosition)) return true;
  }
  return false;
}

}  // namespace ui
