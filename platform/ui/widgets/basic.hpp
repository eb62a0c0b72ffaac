/*
 * Declares widgets that hold settings and one optional child, leaving layout and painting to
 * render objects. The settings sit in an Args struct that the widget base takes in, so a widget's
 * methods read them by name. createRenderObject makes the object from them, and updateRenderObject
 * brings an existing object up to date with a newer widget. KeyedSubtree stands apart, as it
 * overrides the creation of its element instead.
 */
#pragma once
// Single-child layout and painting widgets: sizes, padding, alignment, opacity, decoration,
// clips, transforms, pointer handling and custom painting.
#include <functional>
#include <memory>
#include <optional>

#include "platform/ui/painting/alignment.hpp"
#include "platform/ui/painting/box_decoration.hpp"
#include "platform/ui/rendering/render_custom_paint.hpp"
#include "platform/ui/rendering/render_effects.hpp"
#include "platform/ui/rendering/render_pointer.hpp"
#include "platform/ui/widgets/render_object_widget.hpp"

namespace ui {

// ---- sizes ----

struct SizedBoxArgs {
  // Callers fill these structs with designated initializers, which must follow declaration order,
  // as in .width, .height, .child. Reordering fields can therefore break calls; a field left out
  // takes the default given here.
  KeyPtr key = {};
  // Empty makes no request for this axis, which differs from 0: the incoming constraints then
  // decide.
  std::optional<double> width = {};
  std::optional<double> height = {};
  WidgetPtr child = {};
};
// A box of a given width and/or height (infinity: as large as allowed).
class SizedBox : public SingleChildWidgetWith<SizedBoxArgs> {
 public:
  using SingleChildWidgetWith::SingleChildWidgetWith;
  // The shortcuts set both axes: shrink asks for 0 by 0, expand for infinity in both, and
  // square(24) for 24 by 24. The child may be left out, which suits plain gaps.
  static std::shared_ptr<const SizedBox> shrink(WidgetPtr child = nullptr);
  static std::shared_ptr<const SizedBox> expand(WidgetPtr child = nullptr);
  static std::shared_ptr<const SizedBox> square(double dimension, WidgetPtr child = nullptr);
  static std::shared_ptr<const SizedBox> fromSize(Size size, WidgetPtr child = nullptr);
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject&) const override;
};

// Takes full constraints, for ranges that SizedBox cannot express, such as a width between 100 and
// 200.
struct ConstrainedBoxArgs {
  KeyPtr key = {};
  BoxConstraints constraints = {};
  WidgetPtr child = {};
};
class ConstrainedBox : public SingleChildWidgetWith<ConstrainedBoxArgs> {
 public:
  using SingleChildWidgetWith::SingleChildWidgetWith;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject&) const override;
};

// Both limits start at infinity, so a box given only maxHeight leaves its width unlimited.
struct LimitedBoxArgs {
  KeyPtr key = {};
  double maxWidth = kInfinity;
  double maxHeight = kInfinity;
  WidgetPtr child = {};
};
class LimitedBox : public SingleChildWidgetWith<LimitedBoxArgs> {
 public:
  using SingleChildWidgetWith::SingleChildWidgetWith;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject&) const override;
};

struct AspectRatioArgs {
  KeyPtr key = {};
  // Width divided by height: 2.0 means twice as wide as high, and the default asks for a square.
  double aspectRatio = 1.0;
  WidgetPtr child = {};
};
class AspectRatio : public SingleChildWidgetWith<AspectRatioArgs> {
 public:
  using SingleChildWidgetWith::SingleChildWidgetWith;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject&) const override;
};

// The factors are shares of the available size: 0.5 of 300 gives 150. A factor above 1 makes the
// child larger than the space, and the alignment then decides which part sticks out.
struct FractionallySizedBoxArgs {
  KeyPtr key = {};
  Alignment alignment = Alignment::center();
  std::optional<double> widthFactor = {};
  std::optional<double> heightFactor = {};
  WidgetPtr child = {};
};
class FractionallySizedBox : public SingleChildWidgetWith<FractionallySizedBoxArgs> {
 public:
  using SingleChildWidgetWith::SingleChildWidgetWith;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject&) const override;
};

// Each limit can be set alone: with only maxWidth given as 400, the other three stay empty. The
// alignment places a child whose size differs from that of the box.
struct OverflowBoxArgs {
  KeyPtr key = {};
  Alignment alignment = Alignment::center();
  std::optional<double> minWidth = {};
  std::optional<double> maxWidth = {};
  std::optional<double> minHeight = {};
  std::optional<double> maxHeight = {};
  WidgetPtr child = {};
};
class OverflowBox : public SingleChildWidgetWith<OverflowBoxArgs> {
 public:
  using SingleChildWidgetWith::SingleChildWidgetWith;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject&) const override;
};

// Names the axis that stays bound, not the one that is freed; UnconstrainedBox turns it into two
// flags of the opposite sense.
enum class ConstrainedAxis { none, horizontal, vertical };
struct UnconstrainedBoxArgs {
  KeyPtr key = {};
  Alignment alignment = Alignment::center();
  // The axis that keeps the incoming constraints (none: both are freed).
  ConstrainedAxis constrainedAxis = ConstrainedAxis::none;
  WidgetPtr child = {};
};
class UnconstrainedBox : public SingleChildWidgetWith<UnconstrainedBoxArgs> {
 public:
  using SingleChildWidgetWith::SingleChildWidgetWith;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject&) const override;
};

struct IntrinsicArgs {
  KeyPtr key = {};
  WidgetPtr child = {};
};
// Has no updateRenderObject, since there is no setting to carry over. IntrinsicArgs also serves
// IntrinsicWidth, so a setting added there would need an update method in both classes.
class IntrinsicHeight : public SingleChildWidgetWith<IntrinsicArgs> {
 public:
  using SingleChildWidgetWith::SingleChildWidgetWith;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
};
class IntrinsicWidth : public SingleChildWidgetWith<IntrinsicArgs> {
 public:
  using SingleChildWidgetWith::SingleChildWidgetWith;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
};

struct OffstageArgs {
  KeyPtr key = {};
  // True by default, so wrapping a child with no further setting hides it.
  bool offstage = true;
  WidgetPtr child = {};
};
// Lays its child out but hides it from painting and hit testing.
class Offstage : public SingleChildWidgetWith<OffstageArgs> {
 public:
  using SingleChildWidgetWith::SingleChildWidgetWith;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject&) const override;
};

// ---- placement ----

struct PaddingArgs {
  KeyPtr key = {};
  EdgeInsets padding = {};
  WidgetPtr child = {};
};
class Padding : public SingleChildWidgetWith<PaddingArgs> {
 public:
  using SingleChildWidgetWith::SingleChildWidgetWith;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject&) const override;
};

// A factor sizes the box from its child: with widthFactor 2 and a child 50 wide, the box asks for
// a width of 100.
struct AlignArgs {
  KeyPtr key = {};
  Alignment alignment = Alignment::center();
  std::optional<double> widthFactor = {};
  std::optional<double> heightFactor = {};
  WidgetPtr child = {};
};
class Align : public SingleChildWidgetWith<AlignArgs> {
 public:
  using SingleChildWidgetWith::SingleChildWidgetWith;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject&) const override;
};

struct CenterArgs {
  KeyPtr key = {};
  std::optional<double> widthFactor = {};
  std::optional<double> heightFactor = {};
  WidgetPtr child = {};
};
class Center : public SingleChildWidgetWith<CenterArgs> {
 public:
  using SingleChildWidgetWith::SingleChildWidgetWith;
  // Takes a bare child without naming a field, and leaves both factors empty. Being explicit, it
  // keeps a WidgetPtr from turning into a Center by implicit conversion.
  explicit Center(WidgetPtr child) : SingleChildWidgetWith(CenterArgs{.child = std::move(child)}) {}
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject&) const override;
};

// ---- painting effects ----

struct OpacityArgs {
  KeyPtr key = {};
  // Runs from 0, fully transparent, to 1, fully opaque. The value is handed to the render object
  // as given.
  double opacity = 1.0;
  WidgetPtr child = {};
};
class Opacity : public SingleChildWidgetWith<OpacityArgs> {
 public:
  using SingleChildWidgetWith::SingleChildWidgetWith;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject&) const override;
};

struct DecoratedBoxArgs {
  KeyPtr key = {};
  BoxDecoration decoration = {};
  // By default the decoration is painted behind the child.
  DecorationPosition position = DecorationPosition::background;
  WidgetPtr child = {};
};
class DecoratedBox : public SingleChildWidgetWith<DecoratedBoxArgs> {
 public:
  using SingleChildWidgetWith::SingleChildWidgetWith;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject&) const override;
};

struct ColoredBoxArgs {
  KeyPtr key = {};
  Color color = {};
  WidgetPtr child = {};
};
class ColoredBox : public SingleChildWidgetWith<ColoredBoxArgs> {
 public:
  using SingleChildWidgetWith::SingleChildWidgetWith;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject&) const override;
};

struct ColorFilteredArgs {
  KeyPtr key = {};
  ColorFilter colorFilter = {};
  WidgetPtr child = {};
};
class ColorFiltered : public SingleChildWidgetWith<ColorFilteredArgs> {
 public:
  using SingleChildWidgetWith::SingleChildWidgetWith;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject&) const override;
};

struct ClipRectArgs {
  KeyPtr key = {};
  // Gets the size of the box and returns the area to keep: for a size of 100 by 50 it could return
  // the left half, 50 by 50.
  std::function<Rect(Size)> clipper = {};
  // Hard edges are the default here, unlike in ClipRRect, ClipOval and ClipPath, whose curved or
  // slanted edges would look jagged without anti-aliasing.
  Clip clipBehavior = Clip::hardEdge;
  WidgetPtr child = {};
};
class ClipRect : public SingleChildWidgetWith<ClipRectArgs> {
 public:
  using SingleChildWidgetWith::SingleChildWidgetWith;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject&) const override;
};

struct ClipRRectArgs {
  KeyPtr key = {};
  BorderRadius borderRadius = {};
  Clip clipBehavior = Clip::antiAlias;
  WidgetPtr child = {};
};
class ClipRRect : public SingleChildWidgetWith<ClipRRectArgs> {
 public:
  using SingleChildWidgetWith::SingleChildWidgetWith;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject&) const override;
};

struct ClipOvalArgs {
  KeyPtr key = {};
  Clip clipBehavior = Clip::antiAlias;
  WidgetPtr child = {};
};
class ClipOval : public SingleChildWidgetWith<ClipOvalArgs> {
 public:
  using SingleChildWidgetWith::SingleChildWidgetWith;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject&) const override;
};

struct ClipPathArgs {
  KeyPtr key = {};
  // Works from the size like the clipper of ClipRect, but returns a path, so the outline can
  // follow the box in a shape of any kind.
  std::function<Path(Size)> clipper = {};
  Clip clipBehavior = Clip::antiAlias;
  WidgetPtr child = {};
};
class ClipPath : public SingleChildWidgetWith<ClipPathArgs> {
 public:
  using SingleChildWidgetWith::SingleChildWidgetWith;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject&) const override;
};

struct TransformArgs {
  KeyPtr key = {};
  Matrix4 transform = {};
  // Origin and alignment both move the pivot of the matrix. They are empty by default, so a
  // Transform built directly does not turn about the centre as one made by rotate does.
  std::optional<Offset> origin = {};
  std::optional<Alignment> alignment = {};
  // True sends pointer positions through the transform, so a tap hits the child where it is drawn
  // rather than where layout placed it.
  bool transformHitTests = true;
  WidgetPtr child = {};
};
class Transform : public SingleChildWidgetWith<TransformArgs> {
 public:
  using SingleChildWidgetWith::SingleChildWidgetWith;
  // Rotation (radians) or uniform scale about the centre; translation by an offset.
  static std::shared_ptr<const Transform> rotate(double angle, WidgetPtr child,
                                                 Alignment alignment = Alignment::center());
  static std::shared_ptr<const Transform> scale(double scale, WidgetPtr child,
                                                Alignment alignment = Alignment::center());
  static std::shared_ptr<const Transform> translate(Offset offset, WidgetPtr child);
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject&) const override;
};

struct FractionalTranslationArgs {
  KeyPtr key = {};
  // Measured in sizes of the child, not in points: an x of 0.5 moves a child 80 wide by 40.
  Offset translation = {};
  bool transformHitTests = true;
  WidgetPtr child = {};
};
class FractionalTranslation : public SingleChildWidgetWith<FractionalTranslationArgs> {
 public:
  using SingleChildWidgetWith::SingleChildWidgetWith;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject&) const override;
};

// ---- pointers ----

struct IgnorePointerArgs {
  KeyPtr key = {};
  // True by default, so the widget works as soon as it is inserted. Passing false switches it off
  // while the widget stays in place, which keeps the shape of the tree unchanged.
  bool ignoring = true;
  WidgetPtr child = {};
};
class IgnorePointer : public SingleChildWidgetWith<IgnorePointerArgs> {
 public:
  using SingleChildWidgetWith::SingleChildWidgetWith;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject&) const override;
};

struct AbsorbPointerArgs {
  KeyPtr key = {};
  // Where IgnorePointer lets hits pass through to what lies behind, this widget takes the hit
  // itself.
  bool absorbing = true;
  WidgetPtr child = {};
};
class AbsorbPointer : public SingleChildWidgetWith<AbsorbPointerArgs> {
 public:
  using SingleChildWidgetWith::SingleChildWidgetWith;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject&) const override;
};

struct ListenerArgs {
  KeyPtr key = {};
  std::function<void(const PointerEvent&)> onPointerDown = {};
  std::function<void(const PointerEvent&)> onPointerMove = {};
  std::function<void(const PointerEvent&)> onPointerUp = {};
  std::function<void(const PointerEvent&)> onPointerCancel = {};
  // By default the listener is hit only where its child is, so empty space inside its bounds gives
  // no events.
  HitTestBehavior behavior = HitTestBehavior::deferToChild;
  WidgetPtr child = {};
};
// Calls back with raw pointer events.
class Listener : public SingleChildWidgetWith<ListenerArgs> {
 public:
  using SingleChildWidgetWith::SingleChildWidgetWith;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject&) const override;
};

// ---- custom painting ----

struct CustomPaintArgs {
  KeyPtr key = {};
  // This painter draws below the child and foregroundPainter above it; either may be left null.
  std::shared_ptr<const CustomPainter> painter = {};
  std::shared_ptr<const CustomPainter> foregroundPainter = {};
  Size size = {};
  WidgetPtr child = {};
};
class CustomPaint : public SingleChildWidgetWith<CustomPaintArgs> {
 public:
  using SingleChildWidgetWith::SingleChildWidgetWith;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject&) const override;
};

// A painter made from a function; repainted whenever it is replaced or `repaint` notifies.
class FunctionPainter final : public CustomPainter {
 public:
  using PaintFn = std::function<void(Canvas&, Size)>;
  // The notifier goes to the base class and allows repaints without a new painter; null means
  // there is no such source.
  explicit FunctionPainter(PaintFn fn, std::shared_ptr<Listenable> repaint = nullptr)
      : CustomPainter(std::move(repaint)), fn_(std::move(fn)) {}
  void paint(Canvas& canvas, Size size) const override {
    // Calling an empty std::function would throw std::bad_function_call; with this test it paints
    // nothing.
    if (fn_) fn_(canvas, size);
  }
  bool shouldRepaint(const CustomPainter& old) const override;

 private:
  // Captured values live as long as the painter, so anything captured by reference must outlive
  // it.
  PaintFn fn_;
};

// ---- structure ----

struct KeyedSubtreeArgs {
  KeyPtr key = {};
  WidgetPtr child = {};
};
// Gives a subtree a key without changing anything else.
class KeyedSubtree : public ChildWidgetWith<ProxyWidget, KeyedSubtreeArgs> {
 public:
  using ChildWidgetWith::ChildWidgetWith;
  // The base is ProxyWidget, so an element is made here and no render object: the key adds no
  // layout or painting step.
  std::shared_ptr<Element> createElement() const override;
};

}  // namespace ui
