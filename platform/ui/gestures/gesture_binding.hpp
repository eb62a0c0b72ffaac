#pragma once
// Routes pointer input: hit tests at pointer down, sends every event of that pointer to the
// hit targets, then to the recognizers' routes, and runs the gesture arena.
#include <functional>
#include <map>

#include "platform/ui/gestures/arena.hpp"
#include "platform/ui/gestures/hit_test.hpp"
#include "platform/ui/gestures/pointer_router.hpp"

namespace ui {

class GestureBinding : public HitTestTarget {
 public:
  using HitTester = std::function<void(HitTestResult&, Offset position)>;
  explicit GestureBinding(HitTester hitTester = {});
  ~GestureBinding() override;

  // The innermost live binding of this thread, or a default one made on first use.
  static GestureBinding& instance();

  void setHitTester(HitTester h) { hitTester_ = std::move(h); }
  PointerRouter& pointerRouter() { return router_; }
  GestureArenaManager& gestureArena() { return arena_; }

  void handlePointerEvent(const PointerEvent& event);
  void handleEvent(const PointerEvent& event, const HitTestEntry& entry) override;
  // Pointers currently down.
  std::size_t activePointerCount() const { return hitTests_.size(); }
  // Cancels every pointer that is down (a view going away, a test ending).
  void cancelAllPointers();

 private:
  void dispatchEvent(const PointerEvent& event, const HitTestResult& result);

  GestureBinding* previous_;
  HitTester hitTester_;
  PointerRouter router_;
  GestureArenaManager arena_;
  std::map<int, HitTestResult> hitTests_;
  std::map<int, Offset> lastPositions_;
};

}  // namespace ui
