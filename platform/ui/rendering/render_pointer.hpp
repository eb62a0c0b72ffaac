#pragma once
// Proxy boxes that take part in pointer input.
#include <functional>

#include "platform/ui/rendering/render_box.hpp"

namespace ui {

// While ignoring, neither it nor its subtree is hit; what lies behind can be.
class RenderIgnorePointer : public RenderProxyBox {
 public:
  explicit RenderIgnorePointer(bool ignoring) : ignoring_(ignoring) {}
  bool ignoring() const { return ignoring_; }
  void setIgnoring(bool v) { ignoring_ = v; }
  bool hitTest(BoxHitTestResult& result, Offset position) override;

 private:
  bool ignoring_;
};

// While absorbing, it counts as hit inside its box but its subtree is not: taps stop here.
class RenderAbsorbPointer : public RenderProxyBox {
 public:
  explicit RenderAbsorbPointer(bool absorbing) : absorbing_(absorbing) {}
  bool absorbing() const { return absorbing_; }
  void setAbsorbing(bool v) { absorbing_ = v; }
  bool hitTest(BoxHitTestResult& result, Offset position) override;

 private:
  bool absorbing_;
};

// Calls back with the raw pointer events that reach it (events carry local positions).
class RenderPointerListener : public RenderProxyBoxWithHitTestBehavior {
 public:
  using Handler = std::function<void(const PointerEvent&)>;
  struct Handlers {
    Handler onPointerDown;
    Handler onPointerMove;
    Handler onPointerUp;
    Handler onPointerCancel;
  };
  RenderPointerListener(Handlers h, HitTestBehavior behavior)
      : RenderProxyBoxWithHitTestBehavior(behavior), handlers_(std::move(h)) {}
  void setHandlers(Handlers h) { handlers_ = std::move(h); }
  void handleEvent(const PointerEvent& event, const HitTestEntry& entry) override;
  void performLayout() override;

 private:
  Handlers handlers_;
};

}  // namespace ui
