/*
 * Provides theme data to a subtree and animates changes to it. AnimatedTheme's state runs a
 * controller from 0 to 1, and each notification calls setState, which builds a Theme from the
 * blend of from_ and to_.
 */
#include "platform/ui/widgets/theme.hpp"

#include "platform/ui/animation/animation_controller.hpp"
#include "platform/ui/widgets/ticker_provider.hpp"

namespace ui {

bool Theme::updateShouldNotify(const InheritedWidget& old) const {
  return !(static_cast<const Theme&>(old).data == data);
}

const ThemeData& Theme::of(BuildContext& context) {
  static const ThemeData fallback = ThemeData::light();
  const auto* t = context.dependOnInheritedWidgetOfExactType<Theme>();
  return t ? t->data : fallback;
}

namespace {

class AnimatedThemeState : public State<AnimatedTheme>, public SingleTickerProviderStateMixin {
 public:
  void initState() override {
    from_ = to_ = widget().data;
    controller_ = std::make_unique<AnimationController>(*this, widget().duration);
    // Starts at the end of the animation, so the first build shows the theme as given.
    controller_->setValue(1.0);
    handle_ = controller_->listen([this] { setState(); });
  }
  void didUpdateWidget(const AnimatedTheme& old) override {
    controller_->setDuration(widget().duration);
    // Compares with the target, so a rebuild with equal data does not restart a running animation.
    if (widget().data == to_) return;
    // Must be read before to_ changes: an interrupted animation then continues from the colours
    // now on screen.
    from_ = current();
    to_ = widget().data;
    controller_->forward(0.0);
    (void)old;
  }
  void dispose() override {
    // Released first, so that the controller cannot call setState while it is being disposed.
    handle_.reset();
    controller_->dispose();
  }
  WidgetPtr build(BuildContext&) override {
    return make<Theme>({.data = current(), .child = widget().child});
  }

 private:
  ThemeData current() const {
    double t = controller_->value();
    // Returns the target itself at the end, whatever the curve or the blending would give.
    if (t >= 1.0) return to_;
    if (widget().curve) t = widget().curve->transform(t);
    return ThemeData::lerp(from_, to_, t);
  }
  ThemeData from_;
  ThemeData to_;
  std::unique_ptr<AnimationController> controller_;
  ListenerHandle handle_;
};

}  // namespace

std::unique_ptr<StateBase> AnimatedTheme::createState() const {
  return std::make_unique<AnimatedThemeState>();
}

}  // namespace ui
