/*
 * Shows the time left until expireTime and redraws it each second. The timer holds no remaining
 * time: it only triggers a rebuild, and build works the text out afresh, stopping the timer once
 * nothing remains.
 */
#include "module/pages/beans/down_count_widget.hpp"

#include "module/utils/times.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/utils/ui/readable_color.hpp"
#include "platform/runtime/event_loop.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {
namespace {

class DownCountWidgetState final : public ui::State<DownCountWidget> {
 public:
  // Starts even for a moment already past; the first build then finds no time left and cancels the
  // timer.
  void initState() override { start(); }

  // A timer still running needs no restart, as build reads the new expireTime from the widget
  // anyway.
  void didUpdateWidget(const DownCountWidget& oldWidget) override {
    // Another moment counts afresh, also after the old one had run out.
    if (oldWidget.expireTime != widget().expireTime && !timer_.isActive()) start();
  }

  void dispose() override { timer_.cancel(); }

  ui::WidgetPtr build(ui::BuildContext&) override {
    const auto& colors = NMBColors::light();
    const std::string remaining =
        times::formattedHourMinuteSecondForExpiredTime(widget().expireTime);
    if (remaining.empty()) timer_.cancel();
    const std::string text = remaining.empty() ? "限时礼物超时，已过期" : "限时送出，" + remaining;
    const auto& backdrop = widget().backdrop;
    const ui::Color color = backdrop ? readableOn(colors.neutral9, *backdrop) : colors.neutral9;
    return ui::make<ui::Container>({
        .padding = ui::EdgeInsets{2, 0, 2, 1.5},
        .decoration =
            ui::BoxDecoration{
                .border = ui::Border::all(colors.white50, 1),
                .borderRadius = ui::BorderRadius::circular(6),
            },
        .child = ui::make<ui::Text>(text, ui::TextArgs{.style = NMBTextStyles::p6(color)}),
    });
  }

 private:
  void start() {
    timer_ = runtime::Timer::periodic(runtime::seconds(1), [this](runtime::Timer&) {
      // setState gets no change to make: the clock alone makes the next text differ. The mounted
      // check keeps a tick from rebuilding a removed widget.
      if (mounted()) setState();
    });
  }

  runtime::Timer timer_;
};

}  // namespace

std::unique_ptr<ui::StateBase> DownCountWidget::createState() const {
  return std::make_unique<DownCountWidgetState>();
}

}  // namespace app
