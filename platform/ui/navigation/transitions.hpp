/*
 * Splits each transition into a plain struct of arguments and a widget that reads those fields as
 * its own members. The widget names its source through listenable(), and one state class, made by
 * AnimatedWidget, subscribes to it and calls the widget's build on each notification. A new
 * transition therefore needs only those two overrides and no state of its own.
 */
#pragma once
// Widgets that rebuild when an animation (or any Listenable) changes, and the standard
// transitions: fade, slide, scale, rotation, size.
#include <functional>
#include <memory>

#include "platform/ui/animation/animation.hpp"
#include "platform/ui/painting/alignment.hpp"
#include "platform/ui/rendering/render_flex.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"

namespace ui {

// A stateful widget rebuilt whenever its listenable notifies.
class AnimatedWidget : public StatefulWidget {
 public:
  using StatefulWidget::StatefulWidget;
  // May be null, in which case the widget is never rebuilt by a notification, only by its parent.
  // The pointer is not owning; the widgets here keep the object alive through a shared pointer in
  // their arguments.
  virtual Listenable* listenable() const = 0;
  // Called by the state's build, so it should read current values afresh rather than keep them.
  virtual WidgetPtr build(BuildContext& context) const = 0;
  std::unique_ptr<StateBase> createState() const override;
};

// Joins the argument struct to AnimatedWidget, so that a transition has only its own overrides to
// write.
template <class A>
class AnimatedWidgetWith : public WidgetWith<AnimatedWidget, A> {
 public:
  using WidgetWith<AnimatedWidget, A>::WidgetWith;
};

struct FadeTransitionArgs {
  KeyPtr key = {};
  // Null means fully opaque.
  std::shared_ptr<Animation<double>> opacity = {};
  WidgetPtr child = {};
};
class FadeTransition : public AnimatedWidgetWith<FadeTransitionArgs> {
 public:
  using AnimatedWidgetWith::AnimatedWidgetWith;
  Listenable* listenable() const override { return opacity.get(); }
  WidgetPtr build(BuildContext& context) const override;
};

struct SlideTransitionArgs {
  KeyPtr key = {};
  // Offsets are fractions of the child's size.
  std::shared_ptr<Animation<Offset>> position = {};
  // Whether touches follow the child to its shifted position or stay with its laid-out place.
  bool transformHitTests = true;
  WidgetPtr child = {};
};
class SlideTransition : public AnimatedWidgetWith<SlideTransitionArgs> {
 public:
  using AnimatedWidgetWith::AnimatedWidgetWith;
  Listenable* listenable() const override { return position.get(); }
  WidgetPtr build(BuildContext& context) const override;
};

struct ScaleTransitionArgs {
  KeyPtr key = {};
  // One factor for both width and height; null means 1.0, the natural size.
  std::shared_ptr<Animation<double>> scale = {};
  Alignment alignment = Alignment::center();
  WidgetPtr child = {};
};
class ScaleTransition : public AnimatedWidgetWith<ScaleTransitionArgs> {
 public:
  using AnimatedWidgetWith::AnimatedWidgetWith;
  Listenable* listenable() const override { return scale.get(); }
  WidgetPtr build(BuildContext& context) const override;
};

struct RotationTransitionArgs {
  KeyPtr key = {};
  // In full turns (1.0 = 360 degrees).
  std::shared_ptr<Animation<double>> turns = {};
  Alignment alignment = Alignment::center();
  WidgetPtr child = {};
};
class RotationTransition : public AnimatedWidgetWith<RotationTransitionArgs> {
 public:
  using AnimatedWidgetWith::AnimatedWidgetWith;
  Listenable* listenable() const override { return turns.get(); }
  WidgetPtr build(BuildContext& context) const override;
};

struct SizeTransitionArgs {
  KeyPtr key = {};
  // Fraction of the child's extent along axis; null means full size and negative values count as
  // 0.
  std::shared_ptr<Animation<double>> sizeFactor = {};
  Axis axis = Axis::vertical;
  // Which part of the child stays in view along axis while it is cut: -1 its start, 0 its middle,
  // 1 its end.
  double axisAlignment = 0.0;
  WidgetPtr child = {};
};
class SizeTransition : public AnimatedWidgetWith<SizeTransitionArgs> {
 public:
  using AnimatedWidgetWith::AnimatedWidgetWith;
  Listenable* listenable() const override { return sizeFactor.get(); }
  WidgetPtr build(BuildContext& context) const override;
};

struct AnimatedBuilderArgs {
  KeyPtr key = {};
  // Any Listenable will do, as the builder reads the values itself.
  std::shared_ptr<Listenable> animation = {};
  std::function<WidgetPtr(BuildContext&, const WidgetPtr& child)> builder = {};
  // Built once by the caller and handed to every builder call, which spares rebuilding the part
  // that does not depend on the animation.
  WidgetPtr child = {};
};
// Rebuilds its builder whenever `animation` notifies; `child` is passed through unchanged.
class AnimatedBuilder : public AnimatedWidgetWith<AnimatedBuilderArgs> {
 public:
  using AnimatedWidgetWith::AnimatedWidgetWith;
  Listenable* listenable() const override { return animation.get(); }
  WidgetPtr build(BuildContext& context) const override {
    // Without a builder the child is shown alone.
    return builder ? builder(context, child) : child;
  }
};
using ListenableBuilder = AnimatedBuilder;

}  // namespace ui
