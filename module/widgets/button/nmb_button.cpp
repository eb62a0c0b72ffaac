/*
 * Wraps a raw material button in a scale animation and a pointer absorber. Changes of the press
 * highlight run one controller forward or back, and a tween turns its value into the scale. The
 * controller and the tween are made once in initState and outlive widget updates, while build
 * works out colours and sizes afresh from the current arguments.
 */
#include "module/widgets/button/nmb_button.hpp"

#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "platform/ui/animation/animation_controller.hpp"
#include "platform/ui/animation/tween.hpp"
#include "platform/ui/navigation/transitions.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/text.hpp"
#include "platform/ui/widgets/ticker_provider.hpp"

namespace app {

namespace {

constexpr auto kPressDuration = runtime::milliseconds(180);

class NMBButtonState final : public ui::State<NMBButton>,
                             public ui::SingleTickerProviderStateMixin {
 public:
  void initState() override {
    controller_ = std::make_shared<ui::AnimationController>(*this, kPressDuration);
    // Started and stopped at once: it rests at 0, scale 1.
    (void)controller_->repeat();
    controller_->stop();
    // Halfway through a press, at 0.5, the scale is 0.95.
    scale_ = ui::Tween<double>(1.0, 0.9).animate(controller_);
  }

  void dispose() override { controller_->dispose(); }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& w = widget();
    const auto& colors = NMBColors::current(context);
    // The arguments default disabledColor to transparent, so overlay5 appears only when a caller
    // passes an explicitly empty value.
    const ui::Color fill = w.isEnable ? w.color.value_or(ui::Color::transparent())
                                      : w.disabledColor.value_or(colors.overlay5);
    auto textStyle = NMBTextStyles::h3(w.isEnable ? w.textColor : w.disabledTextColor);
    // Replaces the size that came with the h3 style, also when the caller gives none.
    textStyle.fontSize = w.fontSize.value_or(17);
    // These are lower bounds only; the infinite upper bounds let the button grow with its child
    // and padding.
    const double minWidth = w.minWidth.value_or(8);
    const double minHeight = w.height.value_or(8);
    auto button = ui::make<ui::RawMaterialButton>({
        .onPressed = w.onPressed,
        .onHighlightChanged = [this](bool on) { onHighlight(on); },
        .fillColor = fill,
        .highlightColor = ui::Color::transparent(),
        .splashColor = ui::Color::transparent(),
        .padding = w.padding.value_or(ui::EdgeInsets{}),
        .constraints = ui::BoxConstraints(minWidth, INFINITY, minHeight, INFINITY),
        .shape = w.shape.value_or(ui::RoundedRectangleBorder{ui::BorderRadius::circular(6)}),
        .child = ui::make<ui::DefaultTextStyle>({.style = textStyle, .child = w.child}),
    });
    // isEnable alone decides whether touches get through: a disabled button keeps its onPressed,
    // but the absorber stops the pointer before it reaches the button.
    return ui::make<ui::AbsorbPointer>({
        .absorbing = !w.isEnable,
        .child = ui::make<ui::ScaleTransition>({.scale = scale_, .child = button}),
    });
  }

 private:
  // Both runs start from the current value, so a release at scale 0.95 grows back from there
  // instead of first shrinking to 0.9.
  void onHighlight(bool on) {
    if (!widget().enableScaleAnimation) return;
    if (on) {
      (void)controller_->forward();
    } else {
      (void)controller_->reverse();
    }
  }

  std::shared_ptr<ui::AnimationController> controller_;
  std::shared_ptr<ui::Animation<double>> scale_;
};

}  // namespace

std::unique_ptr<ui::StateBase> NMBButton::createState() const {
  return std::make_unique<NMBButtonState>();
}

}  // namespace app
