/*
 * Keeps a countdown badge current with a one-second periodic timer. The timer callback and build
 * share text_: build fills it when unset, each later tick replaces it, and an empty string ends
 * the countdown.
 */
#include "module/pages/beans/beans_time_limited_tip_widget.hpp"

#include <optional>

#include "module/pages/beans/beans_tip_badge.hpp"
#include "module/utils/times.hpp"
#include "platform/runtime/event_loop.hpp"
#include "platform/ui/widgets/basic.hpp"

namespace app {
namespace {

class BeansTimeLimitedTipState final : public ui::State<BeansTimeLimitedTipWidget> {
 public:
  void initState() override { start(); }

  void didUpdateWidget(const BeansTimeLimitedTipWidget& oldWidget) override {
    // A new moment counts afresh, also after the old one had run out.
    if (oldWidget.expireTime != widget().expireTime) {
      text_.reset();
      // A running timer reads the widget's current expireTime at each tick, so only a stopped one
      // has to be restarted.
      if (!timer_.isActive()) start();
    }
  }

  // The timer callback captures this, so it must not outlive the state.
  void dispose() override { timer_.cancel(); }

  ui::WidgetPtr build(ui::BuildContext&) override {
    if (!text_) text_ = remaining();
    if (text_->empty()) return ui::SizedBox::shrink();
    return beansTipBadge("限时 " + *text_);
  }

 private:
  std::string remaining() const {
    return times::formattedHourMinuteSecondForExpiredTime(widget().expireTime);
  }

  void start() {
    timer_ = runtime::Timer::periodic(runtime::seconds(1), [this](runtime::Timer& timer) {
      std::string text = remaining();
      if (text.empty()) {
        // Cancelled before the callback, so onExpired runs once per countdown.
        timer.cancel();
        if (widget().onExpired) widget().onExpired();
      }
      // onExpired may have led to this badge being removed, and setState needs a mounted state.
      if (!mounted()) return;
      setState([&] { text_ = std::move(text); });
    });
  }

  runtime::Timer timer_;
  std::optional<std::string> text_;
};

}  // namespace

std::unique_ptr<ui::StateBase> BeansTimeLimitedTipWidget::createState() const {
  return std::make_unique<BeansTimeLimitedTipState>();
}

}  // namespace app
