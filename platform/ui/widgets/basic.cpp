/*
 * Turns the settings of single-child widgets into render objects and keeps those objects in step
 * with later widgets. A createRenderObject builds an object from the widget's fields, and the
 * matching updateRenderObject pushes the same fields into an existing one. A setting passed in one
 * must therefore be passed in the other, or it goes stale after a rebuild. KeyedSubtree differs:
 * it makes an element instead of a render object.
 */
#include "platform/ui/widgets/basic.hpp"

#include "platform/ui/rendering/render_shifted_box.hpp"
#include "platform/ui/rendering/render_sizing.hpp"
#include "platform/ui/rendering/render_transform.hpp"

namespace ui {

namespace {
// The cast is not checked at run time, so R must fit the object that the same widget's
// createRenderObject made; a change of render class in one method must be made in the other too.
template <class R>
R& as(RenderObject& r) {
  return static_cast<R&>(r);
}
// Shared by creation and update so that both derive the same constraints. An empty value leaves
// its axis open: width 100 with no height fixes only the width.
BoxConstraints sizedConstraints(std::optional<double> w, std::optional<double> h) {
  return BoxConstraints::tightFor(w, h);
}
}  // namespace

// ---- sizes ----

std::shared_ptr<const SizedBox> SizedBox::shrink(WidgetPtr child) {
  // Zero is a set value, unlike an empty optional, so both axes ask for the smallest size the
  // parent allows.
  return make<SizedBox>({.width = 0.0, .height = 0.0, .child = std::move(child)});
}
std::shared_ptr<const SizedBox> SizedBox::expand(WidgetPtr child) {
  // Infinity is a request, not a final size: a parent that allows at most 300 brings it down to
  // 300, while an unbounded parent has nothing to bring it down to.
  return make<SizedBox>({.width = kInfinity, .height = kInfinity, .child = std::move(child)});
}
std::shared_ptr<const SizedBox> SizedBox::square(double d, WidgetPtr child) {
  return make<SizedBox>({.width = d, .height = d, .child = std::move(child)});
}
std::shared_ptr<const SizedBox> SizedBox::fromSize(Size s, WidgetPtr child) {
  return make<SizedBox>({.width = s.width, .height = s.height, .child = std::move(child)});
}
std::unique_ptr<RenderObject> SizedBox::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderConstrainedBox>(sizedConstraints(width, height));
}
void SizedBox::updateRenderObject(BuildContext&, RenderObject& r) const {
  as<RenderConstrainedBox>(r).setAdditionalConstraints(sizedConstraints(width, height));
}

std::unique_ptr<RenderObject> ConstrainedBox::createRenderObject(BuildContext&) const {
  // Uses the same render class as SizedBox, but the constraints go in unchanged, so a range
  // between a minimum and a maximum is possible.
  return std::make_unique<RenderConstrainedBox>(constraints);
}
void ConstrainedBox::updateRenderObject(BuildContext&, RenderObject& r) const {
  as<RenderConstrainedBox>(r).setAdditionalConstraints(constraints);
}

std::unique_ptr<RenderObject> LimitedBox::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderLimitedBox>(maxWidth, maxHeight);
}
void LimitedBox::updateRenderObject(BuildContext&, RenderObject& r) const {
  as<RenderLimitedBox>(r).set(maxWidth, maxHeight);
}

std::unique_ptr<RenderObject> AspectRatio::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderAspectRatio>(aspectRatio);
}
void AspectRatio::updateRenderObject(BuildContext&, RenderObject& r) const {
  as<RenderAspectRatio>(r).setAspectRatio(aspectRatio);
}

std::unique_ptr<RenderObject> FractionallySizedBox::createRenderObject(BuildContext&) const {
  // Empty factors are passed on as they are, so an unset factor stays distinct from a factor of 1.
  return std::make_unique<RenderFractionallySizedOverflowBox>(alignment, widthFactor, heightFactor);
}
void FractionallySizedBox::updateRenderObject(BuildContext&, RenderObject& r) const {
  as<RenderFractionallySizedOverflowBox>(r).set(alignment, widthFactor, heightFactor);
}

std::unique_ptr<RenderObject> OverflowBox::createRenderObject(BuildContext&) const {
  // Limits is filled by position, minimum before maximum and width before height. The four values
  // share one type, so swapped ones would still compile.
  return std::make_unique<RenderConstrainedOverflowBox>(
      alignment, RenderConstrainedOverflowBox::Limits{minWidth, maxWidth, minHeight, maxHeight});
}
void OverflowBox::updateRenderObject(BuildContext&, RenderObject& r) const {
  as<RenderConstrainedOverflowBox>(r).set(alignment, {minWidth, maxWidth, minHeight, maxHeight});
}

std::unique_ptr<RenderObject> UnconstrainedBox::createRenderObject(BuildContext&) const {
  // The flags say which axis is freed, width first, hence the negated tests: horizontal gives
  // false and true, vertical gives true and false, none gives true and true.
  return std::make_unique<RenderUnconstrainedBox>(alignment,
                                                  constrainedAxis != ConstrainedAxis::horizontal,
                                                  constrainedAxis != ConstrainedAxis::vertical);
}
void UnconstrainedBox::updateRenderObject(BuildContext&, RenderObject& r) const {
  // These tests must match the ones used at creation, or a rebuild would free a different axis.
  as<RenderUnconstrainedBox>(r).set(alignment, constrainedAxis != ConstrainedAxis::horizontal,
                                    constrainedAxis != ConstrainedAxis::vertical);
}

std::unique_ptr<RenderObject> IntrinsicHeight::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderIntrinsicHeight>();
}
std::unique_ptr<RenderObject> IntrinsicWidth::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderIntrinsicWidth>();
}

std::unique_ptr<RenderObject> Offstage::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderOffstage>(offstage);
}
void Offstage::updateRenderObject(BuildContext&, RenderObject& r) const {
  as<RenderOffstage>(r).setOffstage(offstage);
}

// ---- placement ----

std::unique_ptr<RenderObject> Padding::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderPadding>(padding);
}
void Padding::updateRenderObject(BuildContext&, RenderObject& r) const {
  as<RenderPadding>(r).setPadding(padding);
}

std::unique_ptr<RenderObject> Align::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderPositionedBox>(alignment, widthFactor, heightFactor);
}
void Align::updateRenderObject(BuildContext&, RenderObject& r) const {
  as<RenderPositionedBox>(r).set(alignment, widthFactor, heightFactor);
}

std::unique_ptr<RenderObject> Center::createRenderObject(BuildContext&) const {
  // Center is Align with a fixed alignment. It has no alignment field, so the constant is given
  // here and again in the update.
  return std::make_unique<RenderPositionedBox>(Alignment::center(), widthFactor, heightFactor);
}
void Center::updateRenderObject(BuildContext&, RenderObject& r) const {
  as<RenderPositionedBox>(r).set(Alignment::center(), widthFactor, heightFactor);
}

// ---- effects ----

std::unique_ptr<RenderObject> Opacity::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderOpacity>(opacity);
}
void Opacity::updateRenderObject(BuildContext&, RenderObject& r) const {
  as<RenderOpacity>(r).setOpacity(opacity);
}

std::unique_ptr<RenderObject> DecoratedBox::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderDecoratedBox>(decoration, position);
}
void DecoratedBox::updateRenderObject(BuildContext&, RenderObject& r) const {
  // Decoration and position have separate setters, so both calls are needed to match the new
  // widget.
  as<RenderDecoratedBox>(r).setDecoration(decoration);
  as<RenderDecoratedBox>(r).setPosition(position);
}

std::unique_ptr<RenderObject> ColoredBox::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderColoredBox>(color);
}
void ColoredBox::updateRenderObject(BuildContext&, RenderObject& r) const {
  as<RenderColoredBox>(r).setColor(color);
}

std::unique_ptr<RenderObject> ColorFiltered::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderColorFiltered>(colorFilter);
}
void ColorFiltered::updateRenderObject(BuildContext&, RenderObject& r) const {
  as<RenderColorFiltered>(r).setFilter(colorFilter);
}

std::unique_ptr<RenderObject> ClipRect::createRenderObject(BuildContext&) const {
  // The clip behaviour comes before the clipper here, while ClipPath passes its clipper first.
  return std::make_unique<RenderClipRect>(clipBehavior, clipper);
}
void ClipRect::updateRenderObject(BuildContext&, RenderObject& r) const {
  as<RenderClipRect>(r).set(clipBehavior, clipper);
}

std::unique_ptr<RenderObject> ClipRRect::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderClipRRect>(borderRadius, clipBehavior);
}
void ClipRRect::updateRenderObject(BuildContext&, RenderObject& r) const {
  as<RenderClipRRect>(r).set(borderRadius, clipBehavior);
}

std::unique_ptr<RenderObject> ClipOval::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderClipOval>(clipBehavior);
}
void ClipOval::updateRenderObject(BuildContext&, RenderObject& r) const {
  as<RenderClipOval>(r).setClip(clipBehavior);
}

std::unique_ptr<RenderObject> ClipPath::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderClipPath>(clipper, clipBehavior);
}
void ClipPath::updateRenderObject(BuildContext&, RenderObject& r) const {
  as<RenderClipPath>(r).set(clipper, clipBehavior);
}

std::shared_ptr<const Transform> Transform::rotate(double angle, WidgetPtr child,
                                                   Alignment alignment) {
  // The matrix alone turns about its own origin; the alignment moves the pivot, by default to the
  // centre. A quarter turn is an angle of about 1.571.
  return make<Transform>(
      {.transform = Matrix4::rotationZ(angle), .alignment = alignment, .child = std::move(child)});
}
std::shared_ptr<const Transform> Transform::scale(double s, WidgetPtr child, Alignment alignment) {
  // Only x and y are scaled, and z keeps 1. A factor of 2 doubles both sides, and a negative one
  // also mirrors the child on both axes.
  return make<Transform>({.transform = Matrix4::diagonal3Values(s, s, 1),
                          .alignment = alignment,
                          .child = std::move(child)});
}
std::shared_ptr<const Transform> Transform::translate(Offset o, WidgetPtr child) {
  // No alignment is set, because a plain shift gives the same result whatever the pivot.
  return make<Transform>(
      {.transform = Matrix4::translationValues(o.dx, o.dy), .child = std::move(child)});
}
std::unique_ptr<RenderObject> Transform::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderTransform>(transform, origin, alignment, transformHitTests);
}
void Transform::updateRenderObject(BuildContext&, RenderObject& r) const {
  as<RenderTransform>(r).set(transform, origin, alignment, transformHitTests);
}

std::unique_ptr<RenderObject> FractionalTranslation::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderFractionalTranslation>(translation, transformHitTests);
}
void FractionalTranslation::updateRenderObject(BuildContext&, RenderObject& r) const {
  as<RenderFractionalTranslation>(r).setTranslation(translation);
  as<RenderFractionalTranslation>(r).setTransformHitTests(transformHitTests);
}

// ---- pointers ----

std::unique_ptr<RenderObject> IgnorePointer::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderIgnorePointer>(ignoring);
}
void IgnorePointer::updateRenderObject(BuildContext&, RenderObject& r) const {
  as<RenderIgnorePointer>(r).setIgnoring(ignoring);
}

std::unique_ptr<RenderObject> AbsorbPointer::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderAbsorbPointer>(absorbing);
}
void AbsorbPointer::updateRenderObject(BuildContext&, RenderObject& r) const {
  as<RenderAbsorbPointer>(r).setAbsorbing(absorbing);
}

std::unique_ptr<RenderObject> Listener::createRenderObject(BuildContext&) const {
  // The four callbacks have the same type and are matched by position, so the order down, move,
  // up, cancel must hold here and in the update.
  return std::make_unique<RenderPointerListener>(
      RenderPointerListener::Handlers{onPointerDown, onPointerMove, onPointerUp, onPointerCancel},
      behavior);
}
void Listener::updateRenderObject(BuildContext&, RenderObject& r) const {
  auto& l = as<RenderPointerListener>(r);
  // The whole set is replaced at once: a callback the new widget leaves empty also clears the old
  // one, and values captured by the former callbacks are no longer used.
  l.setHandlers({onPointerDown, onPointerMove, onPointerUp, onPointerCancel});
  l.setBehavior(behavior);
}

// ---- custom paint ----

std::unique_ptr<RenderObject> CustomPaint::createRenderObject(BuildContext&) const {
  // The background painter comes first and the foreground one second; they share a type, so a swap
  // would compile and change what covers the child.
  return std::make_unique<RenderCustomPaint>(painter, foregroundPainter, size);
}
void CustomPaint::updateRenderObject(BuildContext&, RenderObject& r) const {
  auto& c = as<RenderCustomPaint>(r);
  c.setPainter(painter);
  c.setForegroundPainter(foregroundPainter);
  c.setPreferredSize(size);
}

bool FunctionPainter::shouldRepaint(const CustomPainter&) const {
  // Functions cannot be compared, so a new painter always repaints.
  return true;
}

// ---- structure ----

std::shared_ptr<Element> KeyedSubtree::createElement() const {
  // The local class adds no members to ProxyElement; it gives this widget an element type of its
  // own. The element is made without arguments, so it is not yet tied to this widget here.
  class KeyedSubtreeElement : public ProxyElement {};
  return std::make_shared<KeyedSubtreeElement>();
}

}  // namespace ui
