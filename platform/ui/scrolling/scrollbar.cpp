/*
 * Draws a scrollbar thumb over a child and fades it in and out with scrolling. Scroll
 * notifications bubbling up from the child leave their metrics in a shared ThumbState and drive
 * the fade controller, whose listener updates the opacity in the same struct. Each change pings a
 * repaint signal, and the painter then reads the struct afresh, so scrolling needs no widget
 * rebuild. With thumbVisibility set, the opacity is held at 1 and the fade is left alone.
 */
#include "platform/ui/scrolling/scrollbar.hpp"

#include <algorithm>
#include <cmath>

#include "platform/runtime/event_loop.hpp"
#include "platform/runtime/lifetime_flag.hpp"
#include "platform/ui/animation/animation_controller.hpp"
#include "platform/ui/foundation/change_notifier.hpp"
#include "platform/ui/scrolling/scroll_notification.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/ticker_provider.hpp"

namespace ui {

namespace {

class RepaintSignal final : public ChangeNotifier {
 public:
  void ping() {
    if (!isDisposed()) notifyListeners();
  }
};

// What the painter needs; shared with it so a repaint reads the latest values.
struct ThumbState {
  // Empty until the first notification arrives; nothing is painted before that, even with
  // thumbVisibility set.
  std::optional<ScrollMetrics> metrics;
  double opacity = 0;
  ScrollbarArgs look;
};

void paintThumb(const ThumbState& s, Canvas& canvas, Size size) {
  if (!s.metrics || s.opacity <= 0) return;
  const ScrollMetrics& m = s.metrics.value();
  double scrollable = m.maxScrollExtent - m.minScrollExtent;
  // Written as negated comparisons so that NaN is rejected as well as zero and negative values.
  if (!(scrollable > 0) || !(m.viewportDimension > 0)) return;
  bool vertical = m.axis() == Axis::vertical;
  double track = (vertical ? size.height : size.width) - 2 * s.look.mainAxisMargin;
  if (!(track > 0)) return;
  // The thumb is to the track what the view is to the content; an overscroll shortens it.
  double overscroll =
      std::max(0.0, m.minScrollExtent - m.pixels) + std::max(0.0, m.pixels - m.maxScrollExtent);
  // With a track of 400, a view of 500 and a scroll range of 1500, the thumb is 400 * 500 / 2000 =
  // 100 long; an overscroll of 30 then leaves 70.
  double thumb = track * m.viewportDimension / (scrollable + m.viewportDimension);
  thumb = std::max(0.0, thumb - overscroll);
  // The lower bound is capped at the track, because clamp needs ordered bounds and a track may be
  // shorter than minThumbLength.
  thumb = std::clamp(thumb, std::min(s.look.minThumbLength, track), track);
  double progress = std::clamp((m.pixels - m.minScrollExtent) / scrollable, 0.0, 1.0);
  // The thumb travels only the track left over by its own length: halfway through, a thumb of 100
  // on a track of 400 with a margin of 3 starts at 3 + 0.5 * 300 = 153.
  double along = s.look.mainAxisMargin + progress * (track - thumb);
  Rect r = vertical ? Rect::fromLTWH(size.width - s.look.crossAxisMargin - s.look.thickness, along,
                                     s.look.thickness, thumb)
                    : Rect::fromLTWH(along, size.height - s.look.crossAxisMargin - s.look.thickness,
                                     thumb, s.look.thickness);
  Paint paint;
  paint.color = s.look.color.withOpacity(s.look.color.opacity() * s.opacity);
  canvas.drawRRect(RRect{r, BorderRadius::circular(s.look.radius)}, paint);
}

class ScrollbarState : public State<Scrollbar>, public SingleTickerProviderStateMixin {
 public:
  void initState() override {
    thumb_->look = widget();
    fade_ = std::make_unique<AnimationController>(*this, widget().fadeDuration);
    fade_->addListener([this] {
      thumb_->opacity = widget().thumbVisibility ? 1.0 : fade_->value();
      repaint_->ping();
    });
    thumb_->opacity = widget().thumbVisibility ? 1.0 : 0.0;
    // The painter captures the shared struct and not the state, so it stays valid if it outlives
    // the state.
    auto thumb = thumb_;
    painter_ = std::make_shared<FunctionPainter>(
        [thumb](Canvas& c, Size s) { paintThumb(*thumb, c, s); }, repaint_);
  }
  void didUpdateWidget(const Scrollbar&) override {
    thumb_->look = widget();
    fade_->setDuration(widget().fadeDuration);
    if (widget().thumbVisibility) thumb_->opacity = 1.0;
    repaint_->ping();
  }
  void dispose() override {
    fadeTimer_.cancel();
    fade_->dispose();
    repaint_->dispose();
  }

  WidgetPtr build(BuildContext&) override {
    return make<NotificationListener<ScrollNotification>>(
        {.onNotification = [this](const ScrollNotification& n) { return handle(n); },
         .child = make<CustomPaint>({.foregroundPainter = painter_, .child = widget().child})});
  }

 private:
  bool handle(const ScrollNotification& n) {
    // Notifications from scroll views nested deeper are skipped, as their metrics would make the
    // thumb jump. Returning false lets listeners further up see them too.
    if (n.depth() != 0) return false;
    thumb_->metrics = n.metrics;
    bool moving = dynamic_cast<const ScrollUpdateNotification*>(&n) ||
                  dynamic_cast<const OverscrollNotification*>(&n);
    if (moving && !widget().thumbVisibility) {
      fadeTimer_.cancel();
      if (fade_->value() < 1.0 && !fade_->isAnimating()) fade_->forward().ignore();
    } else if (dynamic_cast<const ScrollEndNotification*>(&n) && !widget().thumbVisibility) {
      // Restarts the wait, so timeToFade counts from the latest scroll end.
      fadeTimer_.cancel();
      const auto alive = alive_.observer();
      fadeTimer_ = runtime::Timer::run(widget().timeToFade, [this, alive] {
        // The timer may fire after the state is gone, so the flag is checked before any member is
        // touched.
        if (!alive.alive() || !mounted()) return;
        fade_->reverse().ignore();
      });
    }
    // The metrics may have moved the thumb even when the opacity has not changed.
    repaint_->ping();
    return false;
  }

  std::shared_ptr<ThumbState> thumb_ = std::make_shared<ThumbState>();
  std::shared_ptr<RepaintSignal> repaint_ = std::make_shared<RepaintSignal>();
  std::shared_ptr<FunctionPainter> painter_;
  std::unique_ptr<AnimationController> fade_;
  runtime::Timer fadeTimer_;
  runtime::LifetimeFlag alive_;
};

}  // namespace

std::unique_ptr<StateBase> Scrollbar::createState() const {
  return std::make_unique<ScrollbarState>();
}

}  // namespace ui
