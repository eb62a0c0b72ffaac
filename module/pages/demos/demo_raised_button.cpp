/*
 * Draws a button whose colour and shadow follow one pressed flag, and forwards completed taps to
 * the widget's callback. A touch sets the flag, and either the tap or its cancellation clears it,
 * each through the same setter, which rebuilds the button.
 */
#include "module/pages/demos/demo_raised_button.hpp"

#include <limits>

#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {
namespace {

class DemoRaisedButtonState : public ui::State<DemoRaisedButton> {
 public:
  ui::WidgetPtr build(ui::BuildContext&) override {
    const auto& w = widget();
    // With both factors at 1 the centred label sets the size, and the constraints only keep it
    // from falling below 48 × 32.
    return ui::make<ui::GestureDetector>({
        .onTapDown = [this](const ui::TapDownDetails&) { setPressed(true); },
        .onTap =
            [this] {
              // The flag is cleared before the callback runs, since the callback may close the
              // page. `widget()` is read at the tap, so a callback replaced by a rebuild is the
              // one used; an empty one is skipped.
              setPressed(false);
              if (widget().onPressed) widget().onPressed();
            },
        .onTapCancel = [this] { setPressed(false); },
        .behavior = ui::HitTestBehavior::opaque,
        .child = ui::make<ui::Container>({
            .padding = ui::EdgeInsets::symmetric(12, 6),
            .decoration =
                ui::BoxDecoration{
                    .color = ui::Color(pressed_ ? 0xFFD0D0D0 : 0xFFE0E0E0),
                    .borderRadius = ui::BorderRadius::circular(4),
                    .boxShadow = {ui::BoxShadow{.color = ui::Color(0x42000000),
                                                .offset = ui::Offset(0, pressed_ ? 4.0 : 2.0),
                                                .blurRadius = pressed_ ? 8.0 : 3.0}},
                },
            .constraints = ui::BoxConstraints(48, std::numeric_limits<double>::infinity(), 32,
                                              std::numeric_limits<double>::infinity()),
            .child = ui::make<ui::Center>({
                .widthFactor = 1,
                .heightFactor = 1,
                .child = ui::make<ui::Text>(
                    w.label, ui::TextArgs{.style = ui::TextStyle{.color = ui::Color(0xDD000000),
                                                                 .fontSize = w.fontSize}}),
            }),
        }),
    });
  }

 private:
  void setPressed(bool pressed) {
    // Skips needless rebuilds when the flag is unchanged, and ignores gestures that end after the
    // button has gone.
    if (pressed_ != pressed && mounted()) setState([&] { pressed_ = pressed; });
  }
  bool pressed_ = false;
};

}  // namespace

std::unique_ptr<ui::StateBase> DemoRaisedButton::createState() const {
  return std::make_unique<DemoRaisedButtonState>();
}

}  // namespace app
