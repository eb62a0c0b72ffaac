#pragma once
// The offset of one scrolling view, with the range it may take and the viewport's size. Its
// viewport reports sizes during layout (applyViewportDimension, applyContentDimensions); the
// Scrollable feeds it drags; code moves it with jumpTo and animateTo. Listeners hear every
// change of the offset.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/clock.hpp"
#include "platform/runtime/future.hpp"
#include "platform/runtime/lifetime_flag.hpp"
#include "platform/ui/animation/curves.hpp"
#include "platform/ui/foundation/change_notifier.hpp"
#include "platform/ui/foundation/value_notifier.hpp"
#include "platform/ui/scrolling/scroll_activity.hpp"
#include "platform/ui/scrolling/scroll_context.hpp"
#include "platform/ui/scrolling/scroll_physics.hpp"

namespace ui {

class ScrollPosition : public ChangeNotifier, public ScrollActivityDelegate {
 public:
  // initialPixels: the offset until the first layout (none: 0). An old position hands over its
  // offset, extents and activity.
  ScrollPosition(ScrollPhysicsPtr physics, ScrollContext& context,
                 std::optional<double> initialPixels = 0.0, bool keepScrollOffset = true,
                 ScrollPosition* oldPosition = nullptr, std::string debugLabel = {});
  ~ScrollPosition() override;

  const ScrollPhysicsPtr& physics() const { return physics_; }
  // New physics for the same position (the widget above changed them).
  void setPhysics(ScrollPhysicsPtr physics);
  ScrollContext& context() const { return *context_; }
  bool keepScrollOffset() const { return keepScrollOffset_; }
  const std::string& debugLabel() const { return debugLabel_; }

  // ---- metrics ----
  bool hasPixels() const { return pixels_.has_value(); }
  double pixels() const { return pixels_.value_or(0.0); }
  // The offset a viewport shows the content at with devicePixelRatio device pixels a point: the
  // one whose device pixel is nearest pixels(), as a compositor places a scrolled layer, so every
  // frame of a scroll moves what is on screen by whole device pixels (and those pixels can be
  // moved instead of drawn again). pixels() itself where that would lie past an end of the
  // content it lies within, or without a ratio.
  double pixelsOnDevice(double devicePixelRatio) const;
  bool hasContentDimensions() const {
    return minScrollExtent_.has_value() && maxScrollExtent_.has_value();
  }
  double minScrollExtent() const { return minScrollExtent_.value_or(0.0); }
  double maxScrollExtent() const { return maxScrollExtent_.value_or(0.0); }
  bool hasViewportDimension() const { return viewportDimension_.has_value(); }
  double viewportDimension() const { return viewportDimension_.value_or(0.0); }
  AxisDirection axisDirection() const override { return context_->axisDirection(); }
  Axis axis() const { return axisDirectionToAxis(axisDirection()); }
  ScrollMetrics metrics() const;
  bool outOfRange() const { return metrics().outOfRange(); }
  bool atEdge() const { return metrics().atEdge(); }
  double extentBefore() const { return metrics().extentBefore(); }
  double extentInside() const { return metrics().extentInside(); }
  double extentAfter() const { return metrics().extentAfter(); }
  // Whether the viewport has reported both its size and its content's extents.
  bool haveDimensions() const { return haveDimensions_; }

  // ---- moving ----
  double setPixels(double newPixels) override;
  // Changes the offset during layout, telling nobody.
  void correctPixels(double value) { pixels_ = value; }
  // Shifts the offset during layout; the viewport lays out again.
  void correctBy(double correction);
  // Moves without the physics and notifies listeners (no scroll notifications).
  void forcePixels(double value);
  // Ends any activity and moves straight to value, with start, update and end notifications.
  void jumpTo(double value);
  // Animates to `to`; the future completes when the animation ends or is interrupted.
  runtime::Future<void> animateTo(double to, runtime::Duration duration,
                                  const Curve& curve = Curves::ease);
  // Moves to `to`, animated when a duration is given.
  runtime::Future<void> moveTo(double to, std::optional<runtime::Duration> duration = std::nullopt,
                               const Curve& curve = Curves::ease);

  // ---- the viewport's reports (during layout); false asks for another layout pass ----
  virtual bool applyViewportDimension(double viewportDimension);
  bool applyContentDimensions(double minScrollExtent, double maxScrollExtent);

  // ---- user input ----
  ScrollDirection userScrollDirection() const { return userScrollDirection_; }
  void updateUserScrollDirection(ScrollDirection value);
  void applyUserOffset(double delta) override;
  // A finger went down: stops a fling until a drag starts or the hold is cancelled.
  std::shared_ptr<ScrollHoldController> hold(std::function<void()> holdCancelCallback);
  std::shared_ptr<Drag> drag(const DragStartDetails& details,
                             std::function<void()> dragCancelCallback);

  // ---- activities ----
  void goIdle() override;
  void goBallistic(double velocity) override;
  void beginActivity(std::shared_ptr<ScrollActivity> activity);
  ScrollActivity* activity() const { return activity_.get(); }
  // True while a drag, fling or animation is moving the position.
  ValueNotifier<bool>& isScrollingNotifier() { return isScrolling_; }
  bool isScrolling() const { return isScrolling_.get(); }

  // Takes over another position's state (when a Scrollable makes a new position).
  void absorb(ScrollPosition& other);
  void dispose() override;
  std::string toString() const;

 protected:
  void didStartScroll();
  void didUpdateScrollPositionBy(double delta);
  void didEndScroll();
  void didOverscrollBy(double value);
  void didUpdateScrollDirection(ScrollDirection direction);
  void applyNewDimensions();

 private:
  double applyBoundaryConditions(double value) const;
  bool correctForNewDimensions(const ScrollMetrics& oldPosition, const ScrollMetrics& newPosition);
  void scheduleMetricsNotification();

  ScrollPhysicsPtr physics_;
  ScrollContext* context_;
  bool keepScrollOffset_;
  std::string debugLabel_;
  std::optional<double> pixels_;
  std::optional<double> minScrollExtent_;
  std::optional<double> maxScrollExtent_;
  std::optional<double> viewportDimension_;
  bool haveDimensions_ = false;
  bool pendingDimensions_ = false;
  bool didChangeViewportDimensionOrReceiveCorrection_ = true;
  std::optional<ScrollMetrics> lastMetrics_;
  std::optional<Axis> lastAxis_;
  ScrollDirection userScrollDirection_ = ScrollDirection::idle;
  std::shared_ptr<ScrollActivity> activity_;
  std::weak_ptr<ScrollDragController> currentDrag_;
  double heldPreviousVelocity_ = 0;
  ValueNotifier<bool> isScrolling_{false};
  bool metricsNotificationScheduled_ = false;
  runtime::LifetimeFlag alive_;
};

}  // namespace ui
