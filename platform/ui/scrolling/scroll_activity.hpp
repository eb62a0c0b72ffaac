#pragma once
// What a scroll position is doing: resting, held, dragged, flung, or animated by code. Exactly one
// activity drives a position at a time; starting another disposes the current one.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/runtime/future.hpp"
#include "platform/ui/animation/curves.hpp"
#include "platform/ui/gestures/drag.hpp"
#include "platform/ui/scheduler/ticker.hpp"
#include "platform/ui/scheduler/ticker_provider.hpp"
#include "platform/ui/scrolling/scroll_metrics.hpp"
#include "platform/ui/scrolling/simulation.hpp"

namespace ui {

class Element;

// The position as an activity sees it.
class ScrollActivityDelegate {
 public:
  virtual ~ScrollActivityDelegate() = default;
  virtual AxisDirection axisDirection() const = 0;
  // Moves to `pixels`; answers the overscroll (the part of the move refused).
  virtual double setPixels(double pixels) = 0;
  // Moves by a user's drag delta (positive: towards the start).
  virtual void applyUserOffset(double delta) = 0;
  virtual void goIdle() = 0;
  virtual void goBallistic(double velocity) = 0;
};

class ScrollActivity : public std::enable_shared_from_this<ScrollActivity> {
 public:
  explicit ScrollActivity(ScrollActivityDelegate& delegate) : delegate_(&delegate) {}
  virtual ~ScrollActivity() = default;
  ScrollActivity(const ScrollActivity&) = delete;
  ScrollActivity& operator=(const ScrollActivity&) = delete;

  ScrollActivityDelegate& delegate() const { return *delegate_; }
  // A new position took this activity over.
  virtual void updateDelegate(ScrollActivityDelegate& delegate) { delegate_ = &delegate; }

  virtual void dispatchScrollStartNotification(const ScrollMetrics& metrics, Element* context);
  virtual void dispatchScrollUpdateNotification(const ScrollMetrics& metrics, Element* context,
                                                double scrollDelta);
  virtual void dispatchOverscrollNotification(const ScrollMetrics& metrics, Element* context,
                                              double overscroll);
  virtual void dispatchScrollEndNotification(const ScrollMetrics& metrics, Element* context);

  // The content or viewport changed size.
  virtual void applyNewDimensions() {}
  virtual bool shouldIgnorePointer() const = 0;
  virtual bool isScrolling() const = 0;
  // Pixels per second towards larger offsets.
  virtual double velocity() const = 0;
  virtual void dispose() { disposed_ = true; }
  bool isDisposed() const { return disposed_; }
  virtual std::string name() const = 0;

 private:
  ScrollActivityDelegate* delegate_;
  bool disposed_ = false;
};

// At rest.
class IdleScrollActivity final : public ScrollActivity {
 public:
  using ScrollActivity::ScrollActivity;
  void applyNewDimensions() override;
  bool shouldIgnorePointer() const override { return false; }
  bool isScrolling() const override { return false; }
  double velocity() const override { return 0; }
  std::string name() const override { return "IdleScrollActivity"; }
};

// A finger is down but has not started a drag; it stops any fling.
class ScrollHoldController {
 public:
  virtual ~ScrollHoldController() = default;
  // Releases the hold (the position settles).
  virtual void cancel() = 0;
};

class HoldScrollActivity final : public ScrollActivity, public ScrollHoldController {
 public:
  HoldScrollActivity(ScrollActivityDelegate& delegate, std::function<void()> onHoldCanceled)
      : ScrollActivity(delegate), onHoldCanceled_(std::move(onHoldCanceled)) {}
  bool shouldIgnorePointer() const override { return false; }
  bool isScrolling() const override { return false; }
  double velocity() const override { return 0; }
  void cancel() override;
  void dispose() override;
  std::string name() const override { return "HoldScrollActivity"; }

 private:
  std::function<void()> onHoldCanceled_;
};

// A user drag in progress, as the Scrollable feeds it.
class Drag {
 public:
  virtual ~Drag() = default;
  virtual void update(const DragUpdateDetails& details) = 0;
  virtual void end(const DragEndDetails& details) = 0;
  virtual void cancel() = 0;
};

// Turns drag updates into position changes, with the physics' start threshold and momentum
// carried over from an interrupted fling.
class ScrollDragController final : public Drag,
                                   public std::enable_shared_from_this<ScrollDragController> {
 public:
  ScrollDragController(ScrollActivityDelegate& delegate, const DragStartDetails& details,
                       std::function<void()> onDragCanceled, double carriedVelocity,
                       std::optional<double> motionStartDistanceThreshold);
  void updateDelegate(ScrollActivityDelegate& delegate) { delegate_ = &delegate; }
  void update(const DragUpdateDetails& details) override;
  void end(const DragEndDetails& details) override;
  void cancel() override;
  void dispose();

  using Details = std::variant<std::monostate, DragStartDetails, DragUpdateDetails, DragEndDetails>;
  const Details& lastDetails() const { return lastDetails_; }

 private:
  double adjustForScrollStartThreshold(double offset, runtime::Duration timestamp);
  bool reversed() const;

  ScrollActivityDelegate* delegate_;
  std::function<void()> onDragCanceled_;
  double carriedVelocity_;
  bool retainMomentum_;
  std::optional<double> motionStartDistanceThreshold_;
  std::optional<double> offsetSinceLastStop_;
  runtime::Duration lastNonStationaryTimestamp_;
  Details lastDetails_;
  bool disposed_ = false;
};

class DragScrollActivity final : public ScrollActivity {
 public:
  DragScrollActivity(ScrollActivityDelegate& delegate,
                     std::shared_ptr<ScrollDragController> controller)
      : ScrollActivity(delegate), controller_(std::move(controller)) {}
  void dispatchScrollStartNotification(const ScrollMetrics& metrics, Element* context) override;
  void dispatchScrollUpdateNotification(const ScrollMetrics& metrics, Element* context,
                                        double scrollDelta) override;
  void dispatchOverscrollNotification(const ScrollMetrics& metrics, Element* context,
                                      double overscroll) override;
  void dispatchScrollEndNotification(const ScrollMetrics& metrics, Element* context) override;
  bool shouldIgnorePointer() const override { return true; }
  bool isScrolling() const override { return true; }
  // The drag moves with the finger; it has no velocity of its own.
  double velocity() const override { return 0; }
  void dispose() override;
  std::string name() const override { return "DragScrollActivity"; }

 private:
  std::shared_ptr<ScrollDragController> controller_;
};

// Follows a simulation (a fling, a spring back) one frame at a time, then settles.
class BallisticScrollActivity final : public ScrollActivity {
 public:
  BallisticScrollActivity(ScrollActivityDelegate& delegate, std::unique_ptr<Simulation> simulation,
                          TickerProvider& vsync, bool shouldIgnorePointer);
  ~BallisticScrollActivity() override;
  void applyNewDimensions() override;
  bool shouldIgnorePointer() const override { return shouldIgnorePointer_; }
  bool isScrolling() const override { return true; }
  double velocity() const override;
  void dispose() override;
  std::string name() const override { return "BallisticScrollActivity"; }
  const Simulation& simulation() const { return *simulation_; }

 private:
  void tick(runtime::Duration elapsed);

  std::unique_ptr<Simulation> simulation_;
  std::unique_ptr<Ticker> ticker_;
  bool shouldIgnorePointer_;
  double lastTime_ = 0;
};

// Moves from one offset to another over a duration along a curve (animateTo). Its future
// completes when it ends, whether it reached the target or was interrupted.
class DrivenScrollActivity final : public ScrollActivity {
 public:
  DrivenScrollActivity(ScrollActivityDelegate& delegate, double from, double to,
                       runtime::Duration duration, const Curve& curve, TickerProvider& vsync);
  ~DrivenScrollActivity() override;
  runtime::Future<void> done() const { return completer_.future(); }
  bool shouldIgnorePointer() const override { return true; }
  bool isScrolling() const override { return true; }
  double velocity() const override { return velocity_; }
  void dispose() override;
  std::string name() const override { return "DrivenScrollActivity"; }

 private:
  void tick(runtime::Duration elapsed);
  double valueAt(double t) const;

  double from_;
  double to_;
  runtime::Duration duration_;
  CurvePtr curve_;
  std::unique_ptr<Ticker> ticker_;
  runtime::Completer<void> completer_;
  double velocity_ = 0;
};

}  // namespace ui
