/*
 * Common behaviour of box render objects: hit testing across coordinate spaces, taking in
 * constraints, and default measurements that subclasses replace. RenderProxyBox passes layout,
 * painting, hit tests and measuring on to a single child, while ContainerRenderBox offers helpers
 * for a list of children placed by the offsets in their parent data. In a hit test the position is
 * moved into the child's space on the way down, and a box adds itself to the result after its
 * children have been asked.
 */
#include "platform/ui/rendering/render_box.hpp"

#include <algorithm>
#include <typeinfo>

#include "platform/runtime/errors.hpp"

namespace ui {

// ---- BoxHitTestResult ----

bool BoxHitTestResult::addWithPaintOffset(std::optional<Offset> offset, Offset position,
                                          const HitTest& hitTest) {
  Offset o = offset.value_or(Offset{});
  // Push and pop depend on the same test, so they stay paired. A position of (30, 30) with an
  // offset of (10, 20) reaches the child as (20, 10).
  if (offset) pushOffset(o);
  bool hit = hitTest(*this, position - o);
  if (offset) popTransform();
  return hit;
}

bool BoxHitTestResult::addWithPaintTransform(const std::optional<Matrix4>& transform,
                                             Offset position, const HitTest& hitTest) {
  if (!transform) return hitTest(*this, position);
  // The transform leads from child to parent, while a hit travels from parent to child.
  auto inverse = transform->inverted();
  if (!inverse) return false;  // a collapsed child cannot be hit
  return addWithRawTransform(*inverse, position, hitTest);
}

bool BoxHitTestResult::addWithRawTransform(const std::optional<Matrix4>& parentToChild,
                                           Offset position, const HitTest& hitTest) {
  if (!parentToChild) return hitTest(*this, position);
  // In force just while the child is tested, and popped on a miss as well as on a hit.
  pushTransform(*parentToChild);
  bool hit = hitTest(*this, parentToChild->transformPoint(position));
  popTransform();
  return hit;
}

// ---- RenderBox ----

bool RenderBox::updateConstraints(const Constraints& c) {
  // BoxConstraints is final: a type comparison is enough, and far cheaper than a cast search
  // (this runs for every child of every layout).
  const auto* box =
      typeid(c) == typeid(BoxConstraints) ? static_cast<const BoxConstraints*>(&c) : nullptr;
  if (!box) throw runtime::ArgumentError(debugName() + " needs box constraints");
  // Compared before the overwrite, so the caller learns whether the constraints differ from the
  // last ones.
  bool changed = !(constraints_ == *box);
  constraints_ = *box;
  return changed;
}

std::optional<Size> RenderBox::layoutResultForParent() const {
  // There is no result before the box has a size, or when its parent is not a box.
  if (!hasSize_ || !asBox(parent())) return std::nullopt;
  return size_;
}

std::optional<double> RenderBox::getDistanceToBaseline(TextBaseline baseline, bool onlyReal) const {
  noteLayoutQueried();
  auto d = computeDistanceToActualBaseline(baseline);
  // Without a real baseline the bottom edge of the box stands in, unless the caller asked for real
  // ones only.
  if (!d && !onlyReal) return size_.height;
  return d;
}

// Children come before the box itself, and a hit child spares the hitTestSelf call. A position
// outside the box's size does not reach the children, even where one of them sticks out.
bool RenderBox::hitTest(BoxHitTestResult& result, Offset position) {
  if (size_.contains(position)) {
    if (hitTestChildren(result, position) || hitTestSelf(position)) {
      result.add(*this);
      return true;
    }
  }
  return false;
}

void RenderBox::handleEvent(const PointerEvent&, const HitTestEntry&) {}

Offset RenderBox::globalToLocal(Offset point, const RenderObject* ancestor) const {
  auto inverse = getTransformTo(ancestor).inverted();
  // A transform without an inverse gives the origin, which a caller cannot tell from a real
  // result.
  return inverse ? inverse->transformPoint(point) : Offset{};
}

Offset RenderBox::localToGlobal(Offset point, const RenderObject* ancestor) const {
  return getTransformTo(ancestor).transformPoint(point);
}

void RenderBox::setupParentData(RenderObject& child) {
  // Data of a class derived from BoxParentData is kept; anything else, or none, is replaced.
  if (!dynamic_cast<BoxParentData*>(child.parentData()))
    child.setParentData(std::make_unique<BoxParentData>());
}

void RenderBox::applyPaintTransform(const RenderObject& child, Matrix4& transform) const {
  if (auto* d = dynamic_cast<BoxParentData*>(child.parentData()))
    transform.translate(d->offset.dx, d->offset.dy);
}

// These defaults describe a box without content: no intrinsic size, the smallest size allowed and
// no baseline.
double RenderBox::computeMinIntrinsicWidth(double) const { return 0; }
double RenderBox::computeMaxIntrinsicWidth(double) const { return 0; }
double RenderBox::computeMinIntrinsicHeight(double) const { return 0; }
double RenderBox::computeMaxIntrinsicHeight(double) const { return 0; }
Size RenderBox::computeDryLayout(const BoxConstraints& c) const { return c.smallest(); }
std::optional<double> RenderBox::computeDistanceToActualBaseline(TextBaseline) const {
  return std::nullopt;
}

// ---- RenderProxyBox ----

RenderProxyBox::~RenderProxyBox() {
  // The child may outlive this box and must not keep a link to it.
  if (child_) child_->clearParentLink();
}

void RenderProxyBox::setChild(RenderBox* child) {
  // Setting the same child again must not drop and adopt it anew.
  if (child_ == child) return;
  if (child_) dropChild(*child_);
  child_ = child;
  if (child_) adoptChild(*child_);
}

void RenderProxyBox::setChildFromElement(RenderObject* child) {
  // Comes before the static_cast below, which checks nothing. A null child passes and clears the
  // slot.
  if (child && !child->isBox()) throw runtime::ArgumentError(debugName() + " takes a box child");
  setChild(static_cast<RenderBox*>(child));
}

void RenderProxyBox::removeChildFromElement(RenderObject* child) {
  // A late removal of a child that has already been replaced leaves the new one in place.
  if (child && child == child_) setChild(nullptr);
}

void RenderProxyBox::visitChildren(const std::function<void(RenderObject&)>& visitor) const {
  if (child_) visitor(*child_);
}

void RenderProxyBox::performLayout() {
  if (child_) {
    // The child has to be laid out before its size is read on the next line.
    child_->layout(constraints(), true);
    setSize(child_->size());
  } else {
    setSize(constraints().smallest());
  }
}

void RenderProxyBox::paint(PaintingContext& context, Offset offset) {
  // The child sits at this box's own origin, so offset, hit position and baseline are passed on
  // unchanged.
  if (child_) context.paintChild(*child_, offset);
}

bool RenderProxyBox::hitTestChildren(BoxHitTestResult& result, Offset position) {
  return child_ && child_->hitTest(result, position);
}

double RenderProxyBox::computeMinIntrinsicWidth(double h) const {
  return child_ ? child_->getMinIntrinsicWidth(h) : 0;
}
double RenderProxyBox::computeMaxIntrinsicWidth(double h) const {
  return child_ ? child_->getMaxIntrinsicWidth(h) : 0;
}
double RenderProxyBox::computeMinIntrinsicHeight(double w) const {
  return child_ ? child_->getMinIntrinsicHeight(w) : 0;
}
double RenderProxyBox::computeMaxIntrinsicHeight(double w) const {
  return child_ ? child_->getMaxIntrinsicHeight(w) : 0;
}
Size RenderProxyBox::computeDryLayout(const BoxConstraints& c) const {
  // Must agree with performLayout: the child's size, or the smallest one without a child.
  return child_ ? child_->getDryLayout(c) : c.smallest();
}
std::optional<double> RenderProxyBox::computeDistanceToActualBaseline(TextBaseline b) const {
  return child_ ? child_->getDistanceToActualBaseline(b) : std::nullopt;
}

bool RenderProxyBoxWithHitTestBehavior::hitTest(BoxHitTestResult& result, Offset position) {
  bool hitTarget = false;
  if (size().contains(position)) {
    hitTarget = hitTestChildren(result, position) || hitTestSelf(position);
    // A translucent box is added even when nothing in it was hit, yet still returns false, so that
    // defaultHitTestChildren goes on to the siblings painted beneath it.
    if (hitTarget || behavior_ == HitTestBehavior::translucent) result.add(*this);
  }
  return hitTarget;
}

// ---- ContainerRenderBox ----

std::string ContainerRenderBox::wrongChildMessage(const RenderObject&) const {
  return debugName() + " takes box children";
}

bool ContainerRenderBox::defaultHitTestChildren(BoxHitTestResult& result, Offset position) {
  // Runs against the paint order: the child painted last lies on top and is asked first, and the
  // first hit ends the search.
  for (auto it = children().rbegin(); it != children().rend(); ++it) {
    RenderBox* child = *it;
    Offset o = boxData(*child).offset;
    if (result.addWithPaintOffset(
            o, position, [child](BoxHitTestResult& r, Offset p) { return child->hitTest(r, p); }))
      return true;
  }
  return false;
}

void ContainerRenderBox::defaultPaint(PaintingContext& context, Offset offset) {
  for (auto* c : children()) context.paintChild(*c, offset + boxData(*c).offset);
}

std::optional<double> ContainerRenderBox::defaultComputeDistanceToFirstActualBaseline(
    TextBaseline b) const {
  for (auto* c : children()) {
    // The child measures from its own top, so its vertical offset is added to get the distance
    // from this box's top.
    if (auto d = c->getDistanceToActualBaseline(b)) return *d + boxData(*c).offset.dy;
  }
  return std::nullopt;
}

std::optional<double> ContainerRenderBox::defaultComputeDistanceToHighestActualBaseline(
    TextBaseline b) const {
  std::optional<double> best;
  for (auto* c : children()) {
    if (auto d = c->getDistanceToActualBaseline(b)) {
      double v = *d + boxData(*c).offset.dy;
      // Highest means the smallest distance from the top: a baseline of 12 in a child at 30 gives
      // 42, one of 20 in a child at 5 gives 25, and 25 is returned.
      if (!best || v < *best) best = v;
    }
  }
  return best;
}

}  // namespace ui
