#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/runtime/clock.hpp"
#include "platform/viewkit/view.hpp"

namespace share {

// A rectangle in points.
struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The panel shown while a post is sent: the title "发送中", a thin track whose green bar slides
// to 90 % in 2 s and rests there (no measured progress), and the button "隐藏". Main queue only.
class ShareProgressView : public std::enable_shared_from_this<ShareProgressView> {
 public:
  static constexpr double kRestingProgress = 0.9;
  static constexpr runtime::Duration kAnimationDuration = runtime::seconds(2);

  // A zero frame; the controller places it. Made shared (the end of the animation holds it
  // weakly).
  ShareProgressView() = default;

  const Rect& frame() const { return frame_; }
  void setFrame(Rect frame);

  // Places the title (top 60 pt), the track (20 pt in, 3 pt high at y 60), the bar inside it
  // (progress × track width) and the 45 pt button centred at the bottom.
  void layoutSubviews();
  const Rect& titleFrame() const { return title_; }
  const Rect& trackFrame() const { return track_; }
  const Rect& barFrame() const { return bar_; }
  const Rect& buttonFrame() const { return button_; }

  double progress() const { return progress_; }
  // Slides the bar to 90 % of the track over 2 s (ease in and out) on the main queue's clock;
  // at the end progress becomes 0.9.
  void startProgressAnimation();
  // The bar's width as drawn at the instant: along the animation while it runs.
  double barWidthAt(runtime::Instant now) const;

  // The button's touch-up-inside target (one; the controller's hide action).
  void setButtonAction(std::function<void()> action) { action_ = std::move(action); }
  void tapButton() const;

  // Whether it lies in the controller's view.
  bool isInSuperview() const { return inSuperview_; }
  void setInSuperview(bool in) { inSuperview_ = in; }

  // The panel at its frame's size, as drawn at the instant.
  viewkit::AnyView view(runtime::Instant now) const;

 private:
  Rect frame_;
  Rect title_;
  Rect track_;
  Rect bar_;
  Rect button_;
  double progress_ = 0;
  std::optional<runtime::Instant> animationStart_;
  std::function<void()> action_;
  bool inSuperview_ = false;
};

}  // namespace share
