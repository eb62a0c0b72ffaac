/*
 * The state owns a fade animation running between 0 (released) and 1 (pressed). Tap events start
 * it in either direction, its notifications call setState, and build turns its current value into
 * the content's opacity.
 */
#include "platform/ui/widgets/cupertino_button.hpp"

#include "platform/ui/animation/animation_controller.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/ticker_provider.hpp"

namespace ui {

namespace {

// Fading out is quick, coming back a little slower, as on the platform.
constexpr runtime::Duration kFadeOut = runtime::milliseconds(120);
constexpr runtime::Duration kFadeIn = runtime::milliseconds(180);

class CupertinoButtonState : public State<CupertinoButton>, public SingleTickerProviderStateMixin {
 public:
  void initState() override {
    fade_ = std::make_shared<AnimationController>(*this, kFadeOut, kFadeIn, 0.0, 1.0, 0.0,
                                                  "CupertinoButton");
    handle_ = fade_->listen([this] { setState(); });
  }
  void dispose() override {
    // The listener goes first, so disposing the controller cannot lead to setState on a state
    // being torn down.
    handle_.reset();
    fade_->dispose();
  }
  WidgetPtr build(BuildContext&) override {
    const CupertinoButton& w = widget();
    const bool enabled = static_cast<bool>(w.onPressed);
    // Maps 0 to full opacity and 1 to pressedOpacity: with 0.4 and the fade halfway, 1 - 0.6 * 0.5
    // = 0.7.
    const double opacity = 1.0 - (1.0 - w.pressedOpacity) * fade_->value();
    // Factors of 1 make Center take the child's size instead of filling the space offered.
    WidgetPtr content = make<Padding>(
        {.padding = w.padding.value_or(CupertinoButton::kDefaultPadding),
         .child = make<Center>({.widthFactor = 1.0, .heightFactor = 1.0, .child = w.child})});
    if (w.color) content = make<ColoredBox>({.color = *w.color, .child = content});
    // The minimum size applies outside padding and colour, so a small child still gets a
    // full-sized coloured area.
    content = make<ConstrainedBox>(
        {.constraints = BoxConstraints(w.minSize, INFINITY, w.minSize, INFINITY),
         .child = make<Opacity>({.opacity = opacity, .child = content})});
    if (!enabled) return content;
    // Both lifting and cancelling release the button, otherwise a tap turned into a drag would
    // leave it faded. Opaque hit testing lets the empty padding take taps too.
    return make<GestureDetector>({
        .onTapDown = [this](const TapDownDetails&) { setPressed(true); },
        .onTapUp = [this](const TapUpDetails&) { setPressed(false); },
        .onTap =
            [this] {
              // Looks up the widget at tap time, so a handler replaced or removed since the last
              // build is respected.
              if (widget().onPressed) widget().onPressed();
            },
        .onTapCancel = [this] { setPressed(false); },
        .behavior = HitTestBehavior::opaque,
        .child = content,
    });
  }

 private:
  void setPressed(bool pressed) {
    if (pressed)
      fade_->forward();
    else
      fade_->reverse();
  }
  std::shared_ptr<AnimationController> fade_;
  ListenerHandle handle_;
};

}  // namespace

std::unique_ptr<StateBase> CupertinoButton::createState() const {
  return std::make_unique<CupertinoButtonState>();
}

}  // namespace ui
