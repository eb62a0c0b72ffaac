/*
 * Fades a box between two stored colours with one controller. A new target colour stores both ends
 * and restarts the controller, and the animated builder repaints from current at each tick. The
 * same function supplies the start of the next run, so a change of target causes no jump.
 */
#include "module/widgets/animated/animated_color_box.hpp"

#include <memory>

#include "platform/ui/animation/animation_controller.hpp"
#include "platform/ui/navigation/transitions.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/ticker_provider.hpp"

namespace app {
namespace {

class AnimatedColorBoxState final : public ui::State<AnimatedColorBox>,
                                    public ui::SingleTickerProviderStateMixin {
 public:
  void initState() override {
    // With both ends equal, the first build shows the colour at once although the controller has
    // not run.
    from_ = to_ = colorOf(widget());
    controller_ = std::make_shared<ui::AnimationController>(*this, widget().duration);
  }

  void didUpdateWidget(const AnimatedColorBox&) override {
    controller_->setDuration(widget().duration);
    const ui::Color target = colorOf(widget());
    // Compared with the target, not the colour on screen, so a rebuild with the same colour does
    // not restart a run in progress.
    if (target == to_) return;
    // A change in the middle of a run starts from the colour shown now.
    from_ = current();
    // Must follow the call to current, which still mixes with the old target.
    to_ = target;
    (void)controller_->forward(0.0);
  }

  void dispose() override { controller_->dispose(); }

  ui::WidgetPtr build(ui::BuildContext&) override {
    return ui::make<ui::AnimatedBuilder>({
        .animation = controller_,
        .builder = [this](ui::BuildContext&, const ui::WidgetPtr& child) -> ui::WidgetPtr {
          return ui::make<ui::Container>({.color = current(), .child = child});
        },
        .child = widget().child,
    });
  }

 private:
  static ui::Color colorOf(const AnimatedColorBox& box) {
    return box.color.value_or(ui::Color::transparent());
  }
  ui::Color current() const {
    // A finished run returns the target itself rather than an interpolated value.
    if (!controller_->isAnimating() && controller_->value() >= 1.0) return to_;
    return ui::Color::lerp(from_, to_, controller_->value());
  }

  ui::Color from_;
  ui::Color to_;
  std::shared_ptr<ui::AnimationController> controller_;
};

}  // namespace

std::unique_ptr<ui::StateBase> AnimatedColorBox::createState() const {
  return std::make_unique<AnimatedColorBoxState>();
}

}  // namespace app
