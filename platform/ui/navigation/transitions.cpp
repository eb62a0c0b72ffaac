/*
 * Supplies the shared state that turns a listenable's notifications into rebuilds, and the build
 * method of each transition. A build samples the animation's current value once and wraps the
 * child in a matching layout or paint widget; a null animation gives the neutral value.
 */
#include "platform/ui/navigation/transitions.hpp"

#include <cmath>
#include <numbers>

#include "platform/ui/widgets/basic.hpp"

namespace ui {

namespace {

class AnimatedWidgetState : public State<AnimatedWidget> {
 public:
  void initState() override { subscribe(); }
  void didUpdateWidget(const AnimatedWidget& old) override {
    // Resubscribes only when the source itself changed, so an ordinary rebuild keeps its
    // subscription.
    if (old.listenable() != widget().listenable()) subscribe();
  }
  // Ends the subscription, as its callback calls setState on this object.
  void dispose() override { handle_.reset(); }
  WidgetPtr build(BuildContext& context) override { return widget().build(context); }

 private:
  void subscribe() {
    // Released first, so a widget whose new listenable is null does not stay tied to the old one.
    handle_.reset();
    if (Listenable* l = widget().listenable()) handle_ = l->listen([this] { setState(); });
  }
  ListenerHandle handle_;
};

}  // namespace

std::unique_ptr<StateBase> AnimatedWidget::createState() const {
  return std::make_unique<AnimatedWidgetState>();
}

WidgetPtr FadeTransition::build(BuildContext&) const {
  return make<Opacity>({.opacity = opacity ? opacity->value() : 1.0, .child = child});
}

WidgetPtr SlideTransition::build(BuildContext&) const {
  return make<FractionalTranslation>({.translation = position ? position->value() : Offset{},
                                      .transformHitTests = transformHitTests,
                                      .child = child});
}

WidgetPtr ScaleTransition::build(BuildContext&) const {
  double s = scale ? scale->value() : 1.0;
  return make<Transform>(
      {.transform = Matrix4::diagonal3Values(s, s, 1), .alignment = alignment, .child = child});
}

WidgetPtr RotationTransition::build(BuildContext&) const {
  double t = turns ? turns->value() : 0.0;
  return make<Transform>({.transform = Matrix4::rotationZ(t * 2 * std::numbers::pi),
                          .alignment = alignment,
                          .child = child});
}

WidgetPtr SizeTransition::build(BuildContext&) const {
  // Clamped because a curve may overshoot below zero, and a size factor must not be negative.
  double f = sizeFactor ? std::max(0.0, sizeFactor->value()) : 1.0;
  Alignment a =
      axis == Axis::vertical ? Alignment{-1, axisAlignment} : Alignment{axisAlignment, -1};
  // Align takes the scaled size and ClipRect cuts off the rest: at 0.5 a child 100 high occupies
  // 50. The other axis has no factor.
  return make<ClipRect>(
      {.child = make<Align>(
           {.alignment = a,
            .widthFactor = axis == Axis::horizontal ? std::optional<double>(f) : std::nullopt,
            .heightFactor = axis == Axis::vertical ? std::optional<double>(f) : std::nullopt,
            .child = child})});
}

}  // namespace ui
