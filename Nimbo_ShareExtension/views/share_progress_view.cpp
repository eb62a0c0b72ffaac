/*
 * Lays out and draws the panel shown during sending. Setting the frame computes the rectangles.
 * Starting the animation only notes the instant and queues one block for its end; in between, the
 * bar's width is worked out from the instant passed to view, so the caller has to ask for each new
 * picture.
 */
#include "Nimbo_ShareExtension/views/share_progress_view.hpp"

#include <algorithm>
#include <utility>

#include "platform/foundation/dispatch_queue.hpp"
#include "platform/runtime/event_loop.hpp"
#include "platform/ui/animation/curves.hpp"
#include "platform/viewkit/button.hpp"
#include "platform/viewkit/color.hpp"
#include "platform/viewkit/stacks.hpp"
#include "platform/viewkit/text.hpp"

namespace share {
namespace {

constexpr ui::Color kTitleColor{0xFF191919};
constexpr ui::Color kTrackColor{0xFFDFDFDF};
constexpr ui::Color kGreen{0xFF42BD56};

// Negative sizes are cut to zero for drawing. A frame narrower than 40 pt gives a negative track
// width, -40 for a zero frame, and the stored rectangles keep that value.
viewkit::AnyView placed(viewkit::AnyView view, const Rect& rect) {
  return view.frame({.width = std::max(0.0, rect.width), .height = std::max(0.0, rect.height)})
      .offset(rect.x, rect.y);
}

}  // namespace

void ShareProgressView::setFrame(Rect frame) {
  frame_ = frame;
  layoutSubviews();
}

void ShareProgressView::layoutSubviews() {
  const double w = frame_.width;
  const double h = frame_.height;
  title_ = {0, 0, w, 60};
  track_ = {20, 60, w - 40, 3};
  // Relative to the track, not the panel; view adds the track's origin. In a frame 300 wide the
  // track is 260, so the bar rests at 234.
  bar_ = {0, 0, track_.width * progress_, track_.height};
  button_ = {(w - 45) / 2, h - 45, 45, 45};
}

void ShareProgressView::startProgressAnimation() {
  // Read from the event loop's clock, so the instants passed to barWidthAt must come from the same
  // clock.
  animationStart_ = runtime::EventLoop::current().now();
  // The queued block does not keep a dropped panel alive. If no shared_ptr owns the panel, the
  // weak pointer is empty and the resting state is not set.
  std::weak_ptr<ShareProgressView> weak = weak_from_this();
  foundation::DispatchQueue::main().asyncAfter(kAnimationDuration, [weak] {
    const auto self = weak.lock();
    if (!self) return;
    ShareProgressView& view = *self;
    // Set only now because barWidthAt takes progress_ as the starting point while the animation
    // runs. The layout comes last, so that bar_ has its resting width once animationStart_ no
    // longer applies.
    view.progress_ = kRestingProgress;
    view.animationStart_.reset();
    view.layoutSubviews();
  });
}

double ShareProgressView::barWidthAt(runtime::Instant now) const {
  if (!animationStart_) return bar_.width;
  const double elapsed = std::chrono::duration<double>(now - *animationStart_).count();
  const double total = std::chrono::duration<double>(kAnimationDuration).count();
  // An instant past the end counts as the end, so a picture drawn before the queued block has run
  // shows the bar at rest, not beyond it.
  const double t = std::clamp(elapsed / total, 0.0, 1.0);
  const double from = track_.width * progress_;
  const double to = track_.width * kRestingProgress;
  // For a 260 pt track starting from 0, one second is t 0.5; the symmetric curve gives half, so
  // the bar is 117 of its final 234 pt.
  return from + (to - from) * ui::Curves::easeInOut.transform(t);
}

void ShareProgressView::tapButton() const {
  if (action_) action_();
}

viewkit::AnyView ShareProgressView::view(runtime::Instant now) const {
  using namespace viewkit;
  Rect bar = bar_;
  bar.width = barWidthAt(now);
  bar.x += track_.x;
  bar.y += track_.y;
  // The button holds its own copy, so a view already built stays usable after the panel is gone or
  // its action replaced.
  const auto action = action_;
  return ZStack(Alignment::topLeading(),
                {
                    Color::white(),
                    placed(Text("发送中")
                               .font(Font::system(17, Font::Weight::bold))
                               .foregroundColor(kTitleColor),
                           title_),
                    placed(Color(kTrackColor), track_),
                    placed(Color(kGreen), bar),
                    placed(Button(
                               [action] {
                                 if (action) action();
                               },
                               Text("隐藏").font(Font::system(15)).foregroundColor(kGreen))
                               .buttonStyle(ButtonStyle::plain),
                           button_),
                })
      .frame({.width = frame_.width, .height = frame_.height})
      .clipShape(ClipShape::roundedRectangle(10));
}

}  // namespace share
