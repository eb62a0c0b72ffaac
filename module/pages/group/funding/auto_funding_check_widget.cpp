/*
 * Draws a capsule with a check mark and a line of text, and flips the mark when it is tapped. The
 * checked value lives in the state, not in the widget, and the owner learns of it only through
 * `onChanged`.
 */
#include "module/pages/group/funding/auto_funding_check_widget.hpp"

#include "module/pages/group/funding/funding_ui.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"

namespace app {
namespace {

class AutoFundingCheckState : public ui::State<AutoFundingCheckWidget> {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const NMBColors& colors = NMBColors::current(context);
    // The radius of 11 is half the height of 22, which gives fully round ends; keep the two in
    // step.
    auto capsule = ui::make<ui::Container>({
        .padding = ui::EdgeInsets::only({.left = 3, .right = 10}),
        .decoration = ui::BoxDecoration{.border = ui::Border::all(colors.overlay5, 1),
                                        .borderRadius = ui::BorderRadius::circular(11)},
        .height = 22,
        .child = ui::make<ui::Row>({
            .mainAxisSize = ui::MainAxisSize::min,
            .children = {funding_ui::hostIcon(context, checked_ ? "ic_checked_s" : "ic_check_s", 16,
                                              checked_ ? colors.greenBright : colors.overlay30),
                         funding_ui::gap(3),
                         funding_ui::text("功能到期前30天，自动开启下一期的共建通道",
                                          NMBTextStyles::p6(colors.overlay50))},
        }),
    });
    // The detector sits inside the `Center`, so only the capsule reacts and not the whole width.
    // The opaque behavior makes the gaps between icon and text tappable too.
    return ui::make<ui::Padding>({
        .padding = ui::EdgeInsets::only({.top = 5}),
        .child = ui::make<ui::Center>({.child = ui::make<ui::GestureDetector>({
                                           .onTap = [this] { toggle(); },
                                           .behavior = ui::HitTestBehavior::opaque,
                                           .child = capsule,
                                       })}),
    });
  }

 private:
  // The state changes before the callback runs, so the owner receives the new value: the first tap
  // reports `false`. An empty callback is allowed and skipped.
  void toggle() {
    setState([&] { checked_ = !checked_; });
    if (widget().onChanged) widget().onChanged(checked_);
  }

  // The initial `true` is not reported through `onChanged`, so an owner has to assume it until the
  // first tap.
  bool checked_ = true;
};

}  // namespace

std::unique_ptr<ui::StateBase> AutoFundingCheckWidget::createState() const {
  return std::make_unique<AutoFundingCheckState>();
}

}  // namespace app
