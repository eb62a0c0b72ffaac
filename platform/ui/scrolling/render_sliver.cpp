/*
 * Supplies the arithmetic and hit testing that slivers share, and the slivers that hold a single
 * box. Layout stores the incoming constraints, and performLayout() turns them into a geometry;
 * painting, bounds and hit testing later read both, so they are meaningful only after layout. For
 * a single box, layout also records the child's paint offset in its parent data, from which
 * paint() and childMainAxisPosition() take the child's place.
 */
#include "platform/ui/scrolling/render_sliver.hpp"

#include <algorithm>

#include "platform/runtime/errors.hpp"

namespace ui {

// ---- RenderSliver ----

bool RenderSliver::updateConstraints(const Constraints& c) {
  const auto* s = dynamic_cast<const SliverConstraints*>(&c);
  if (!s) throw runtime::ArgumentError(debugName() + " needs sliver constraints");
  // The comparison has to come before the assignment, which overwrites the old constraints.
  bool changed = !(constraints_ == *s);
  constraints_ = *s;
  return changed;
}

Rect RenderSliver::paintBounds() const {
  if (constraints_.axis() == Axis::vertical)
    return Rect::fromLTWH(0, 0, constraints_.crossAxisExtent, geometry_.paintExtent);
  return Rect::fromLTWH(0, 0, geometry_.paintExtent, constraints_.crossAxisExtent);
}

// Clamps both ends to the visible window and returns the distance between them. With scroll offset
// 100 and 600 left to paint, the range 0 to 300 becomes 100 to 300 and gives 200; a range wholly
// outside the window gives 0. The remaining extent must not be negative, since std::clamp needs
// ordered bounds.
double RenderSliver::calculatePaintOffset(double from, double to) const {
  double a = constraints_.scrollOffset;
  double b = constraints_.scrollOffset + constraints_.remainingPaintExtent;
  return std::clamp(std::clamp(to, a, b) - std::clamp(from, a, b), 0.0,
                    constraints_.remainingPaintExtent);
}

double RenderSliver::calculateCacheOffset(double from, double to) const {
  // The window starts at the cache origin relative to the scroll offset: offset 500 with origin
  // -250 starts it at 250.
  double a = constraints_.scrollOffset + constraints_.cacheOrigin;
  double b = constraints_.scrollOffset + constraints_.remainingCacheExtent;
  return std::clamp(std::clamp(to, a, b) - std::clamp(from, a, b), 0.0,
                    constraints_.remainingCacheExtent);
}

bool RenderSliver::hitTest(BoxHitTestResult& result, double mainAxisPosition,
                           double crossAxisPosition) {
  // The far edges are exclusive, so a position on the border between two adjacent slivers hits
  // only the later one.
  if (mainAxisPosition >= 0 && mainAxisPosition < geometry_.hitTest() && crossAxisPosition >= 0 &&
      crossAxisPosition < constraints_.crossAxisExtent) {
    // Children are asked first and this sliver is added after them, so the deepest hit comes first
    // in the result. The own test is skipped once a child is hit.
    if (hitTestChildren(result, mainAxisPosition, crossAxisPosition) ||
        hitTestSelf(mainAxisPosition, crossAxisPosition)) {
      result.add(*this);
      return true;
    }
  }
  return false;
}

double RenderSliver::childMainAxisPosition(const RenderObject&) const { return 0; }

Offset RenderSliver::childPaintOffset(const RenderObject& child) const {
  double main = childMainAxisPosition(child);
  double cross = childCrossAxisPosition(child);
  // Main and cross swap places with the axis: cross 0 and main -40 is {0, -40} when vertical and
  // {-40, 0} when horizontal.
  return constraints_.axis() == Axis::vertical ? Offset{cross, main} : Offset{main, cross};
}

void RenderSliver::applyPaintTransform(const RenderObject& child, Matrix4& transform) const {
  Offset o = childPaintOffset(child);
  transform.translate(o.dx, o.dy);
}

bool RenderSliver::hitTestBoxChild(BoxHitTestResult& result, RenderBox& child,
                                   double mainAxisPosition, double crossAxisPosition) {
  Offset paintOffset = childPaintOffset(child);
  Offset position = constraints_.axis() == Axis::vertical
                        ? Offset{crossAxisPosition, mainAxisPosition}
                        : Offset{mainAxisPosition, crossAxisPosition};
  return result.addWithPaintOffset(paintOffset, position, [&child](BoxHitTestResult& r, Offset p) {
    return child.hitTest(r, p);
  });
}

// ---- single box ----

RenderSliverSingleBoxAdapter::~RenderSliverSingleBoxAdapter() {
  // The child is not deleted here, so its link to this parent must be cut before the parent is
  // gone.
  if (child_) child_->clearParentLink();
}

void RenderSliverSingleBoxAdapter::setChild(RenderBox* child) {
  if (child_ == child) return;
  // The old child is released before the new one is adopted; either may be null.
  if (child_) dropChild(*child_);
  child_ = child;
  if (child_) adoptChild(*child_);
}

void RenderSliverSingleBoxAdapter::setChildFromElement(RenderObject* child) {
  // This check is what makes the static_cast below valid; a null child passes and clears the slot.
  if (child && !child->isBox()) throw runtime::ArgumentError(debugName() + " takes a box child");
  setChild(static_cast<RenderBox*>(child));
}

void RenderSliverSingleBoxAdapter::removeChildFromElement(RenderObject* child) {
  // Ignores a child that is no longer the current one, so a late removal cannot throw out its
  // replacement.
  if (child && child == child_) setChild(nullptr);
}

void RenderSliverSingleBoxAdapter::visitChildren(
    const std::function<void(RenderObject&)>& visitor) const {
  if (child_) visitor(*child_);
}

void RenderSliverSingleBoxAdapter::setupParentData(RenderObject& child) {
  // Data of the right type is kept along with its paint offset. The static_casts in this class
  // rely on this type.
  if (!dynamic_cast<SliverPhysicalParentData*>(child.parentData()))
    child.setParentData(std::make_unique<SliverPhysicalParentData>());
}

double RenderSliverSingleBoxAdapter::childMainAxisPosition(const RenderObject& child) const {
  auto* data = static_cast<SliverPhysicalParentData*>(child.parentData());
  return constraints().axis() == Axis::vertical ? data->paintOffset.dy : data->paintOffset.dx;
}

void RenderSliverSingleBoxAdapter::setChildParentData(RenderBox& child) {
  auto* data = static_cast<SliverPhysicalParentData*>(child.parentData());
  // Scrolling by 40 puts the child's leading edge 40 before the sliver's painted edge.
  double shift = -constraints().scrollOffset;
  data->paintOffset = constraints().axis() == Axis::vertical ? Offset{0, shift} : Offset{shift, 0};
}

bool RenderSliverSingleBoxAdapter::hitTestChildren(BoxHitTestResult& result,
                                                   double mainAxisPosition,
                                                   double crossAxisPosition) {
  return child_ && geometry().hitTest() > 0 &&
         hitTestBoxChild(result, *child_, mainAxisPosition, crossAxisPosition);
}

void RenderSliverSingleBoxAdapter::paint(PaintingContext& context, Offset offset) {
  if (child_ && geometry().isVisible()) {
    auto* data = static_cast<SliverPhysicalParentData*>(child_->parentData());
    context.paintChild(*child_, offset + data->paintOffset);
  }
}

void RenderSliverToBoxAdapter::performLayout() {
  RenderBox* box = child();
  if (!box) {
    setGeometry(SliverGeometry::zero());
    return;
  }
  // The flag is true because the child's size decides this sliver's geometry.
  box->layout(constraints().asBoxConstraints(), true);
  double extent = boxExtent(*box);
  // The full extent counts for scrolling, but only the visible part for painting: a box of 300
  // scrolled by 100, with 600 left to paint, has scroll extent 300 and paint extent 200.
  double painted = calculatePaintOffset(0, extent);
  SliverGeometry g;
  g.scrollExtent = extent;
  g.paintExtent = painted;
  g.cacheExtent = calculateCacheOffset(0, extent);
  g.maxPaintExtent = extent;
  g.hitTestExtent = painted;
  // The box sticks out either past the end of the remaining space or, once scrolled, before the
  // leading edge.
  g.hasVisualOverflow =
      extent > constraints().remainingPaintExtent || constraints().scrollOffset > 0;
  setGeometry(g);
  setChildParentData(*box);
}

}  // namespace ui
