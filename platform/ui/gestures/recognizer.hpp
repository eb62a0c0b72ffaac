#pragma once
// Gesture recognizers: each watches the pointers given to it and competes for them in the arena.
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/runtime/event_loop.hpp"
#include "platform/runtime/lifetime_flag.hpp"
#include "platform/ui/gestures/arena.hpp"
#include "platform/ui/gestures/pointer_event.hpp"

namespace ui {

class GestureBinding;

class GestureRecognizer : public GestureArenaMember {
 public:
  GestureRecognizer();
  ~GestureRecognizer() override;
  GestureRecognizer(const GestureRecognizer&) = delete;
  GestureRecognizer& operator=(const GestureRecognizer&) = delete;

  // Offers a pointer that went down on the recognizer's target.
  void addPointer(const PointerEvent& down);
  virtual bool isPointerAllowed(const PointerEvent& down) const;
  // Leaves every arena and route; the recognizer stays usable for new pointers.
  virtual void dispose();
  virtual std::string debugDescription() const = 0;

 protected:
  virtual void addAllowedPointer(const PointerEvent& down) = 0;
  // Runs a user callback; its error is reported instead of breaking the dispatch.
  void invokeCallback(const char* name, const std::function<void()>& callback);
  GestureBinding& binding() const { return *binding_; }

 private:
  GestureBinding* binding_;
};

// Follows one gesture at a time over the pointers it tracks.
class OneSequenceGestureRecognizer : public GestureRecognizer {
 public:
  // Leaves the pointer routes, so a recognizer that goes away mid-gesture is never called.
  ~OneSequenceGestureRecognizer() override;
  void dispose() override;
  void acceptGesture(int) override {}
  void rejectGesture(int) override {}

 protected:
  virtual void handleEvent(const PointerEvent& event) = 0;
  virtual void didStopTrackingLastPointer(int pointer) = 0;
  void startTrackingPointer(int pointer, const Matrix4& transform);
  void stopTrackingPointer(int pointer);
  void stopTrackingIfPointerNoLongerDown(const PointerEvent& event);
  // Resolves every tracked pointer's arena.
  virtual void resolve(GestureDisposition disposition);
  void resolvePointer(int pointer, GestureDisposition disposition);
  const std::set<int>& trackedPointers() const { return tracked_; }

 private:
  std::set<int> tracked_;
  std::map<int, int> routeIds_;
  std::map<int, GestureArenaEntry> entries_;
};

enum class GestureRecognizerState { ready, possible, defunct };

// Watches one primary pointer with an optional deadline and slop.
class PrimaryPointerGestureRecognizer : public OneSequenceGestureRecognizer {
 public:
  PrimaryPointerGestureRecognizer(std::optional<runtime::Duration> deadline,
                                  std::optional<double> preAcceptSlop,
                                  std::optional<double> postAcceptSlop);
  ~PrimaryPointerGestureRecognizer() override;
  void acceptGesture(int pointer) override;
  void rejectGesture(int pointer) override;
  void dispose() override;
  GestureRecognizerState state() const { return state_; }

 protected:
  void addAllowedPointer(const PointerEvent& down) override;
  void handleEvent(const PointerEvent& event) override;
  void didStopTrackingLastPointer(int pointer) override;
  virtual void handlePrimaryPointer(const PointerEvent& event) = 0;
  virtual void didExceedDeadline() {}
  std::optional<int> primaryPointer() const { return primaryPointer_; }
  Offset initialGlobalPosition() const { return initialGlobal_; }

 private:
  void stopTimer();
  double globalDistanceMoved(const PointerEvent& e) const {
    return (e.position - initialGlobal_).distance();
  }

  std::optional<runtime::Duration> deadline_;
  std::optional<double> preAcceptSlop_;
  std::optional<double> postAcceptSlop_;
  GestureRecognizerState state_ = GestureRecognizerState::ready;
  std::optional<int> primaryPointer_;
  Offset initialGlobal_;
  bool accepted_ = false;
  std::optional<runtime::EventLoop::TimerId> timer_;
  runtime::EventLoop* timerLoop_ = nullptr;
  runtime::LifetimeFlag alive_;
};

}  // namespace ui
