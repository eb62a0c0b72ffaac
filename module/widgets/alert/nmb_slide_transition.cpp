/*
 * Turns an animation's value and status into a shift of the child, rebuilding whenever the
 * animation notifies. The state subscribes on creation, again when the widget brings a different
 * animation, and lets go on disposal. The geometry sits in offsetAt, which depends on its
 * arguments alone.
 */
#include "module/widgets/alert/nmb_slide_transition.hpp"

#include "platform/ui/animation/tween.hpp"
#include "platform/ui/widgets/basic.hpp"

namespace app {

namespace {

// The start lies opposite to the travel, with y growing downward: a child moving left starts one
// width to the right, at (1, 0).
ui::Offset beginFor(ui::AxisDirection direction) {
  switch (direction) {
    case ui::AxisDirection::up:
      return {0, 1};
    case ui::AxisDirection::right:
      return {-1, 0};
    case ui::AxisDirection::down:
      return {0, -1};
    case ui::AxisDirection::left:
      break;
  }
  return {1, 0};
}

class NMBSlideTransitionState : public ui::State<NMBSlideTransition> {
 public:
  void initState() override { subscribe(); }
  void didUpdateWidget(const NMBSlideTransition& old) override {
    if (old.animation != widget().animation) subscribe();
  }
  // The listener captures this state, so the subscription must end with it.
  void dispose() override { handle_.reset(); }
  ui::WidgetPtr build(ui::BuildContext&) override {
    const auto& w = widget();
    // Without an animation the child rests in its place, since value 1 gives a zero offset.
    const double value = w.animation ? w.animation->value() : 1.0;
    const bool reversing = w.animation && w.animation->status() == ui::AnimationStatus::reverse;
    return ui::make<ui::FractionalTranslation>(
        {.translation = NMBSlideTransition::offsetAt(w.direction, value, reversing),
         .child = w.child});
  }

 private:
  void subscribe() {
    handle_.reset();
    if (widget().animation) handle_ = widget().animation->listen([this] { setState(); });
  }
  ui::ListenerHandle handle_;
};

}  // namespace

std::unique_ptr<ui::StateBase> NMBSlideTransition::createState() const {
  return std::make_unique<NMBSlideTransitionState>();
}

ui::Offset NMBSlideTransition::offsetAt(ui::AxisDirection direction, double value, bool reversing) {
  // For left at 0.25 the offset is (0.75, 0); in reverse it is mirrored to (-0.75, 0).
  ui::Offset offset = ui::Tween<ui::Offset>(beginFor(direction), ui::Offset(0, 0)).transform(value);
  if (!reversing) return offset;
  const bool horizontal =
      direction == ui::AxisDirection::left || direction == ui::AxisDirection::right;
  return horizontal ? ui::Offset(-offset.dx, offset.dy) : ui::Offset(offset.dx, -offset.dy);
}

}  // namespace app
