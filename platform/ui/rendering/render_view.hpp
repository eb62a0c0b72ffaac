#pragma once
// The root of the render tree: the view's logical size, and the last painted frame.
#include <memory>

#include "platform/ui/painting/recording_canvas.hpp"
#include "platform/ui/rendering/render_box.hpp"

namespace ui {

struct ViewConfiguration {
  Size size;  // logical pixels
  double devicePixelRatio = 1.0;
  bool operator==(const ViewConfiguration&) const = default;
};

class RenderView : public RenderObject {
 public:
  explicit RenderView(ViewConfiguration config) : config_(config) {}
  ~RenderView() override;
  const ViewConfiguration& configuration() const { return config_; }
  void setConfiguration(ViewConfiguration c);
  Size size() const { return config_.size; }
  // The device pixel ratio of the view an object is shown in; 0 when it is in none.
  static double devicePixelRatioOf(const RenderObject& object);

  RenderBox* child() const { return child_; }
  void setChild(RenderBox* child);
  void setChildFromElement(RenderObject* child) override;
  void removeChildFromElement(RenderObject* child) override;
  void visitChildren(const std::function<void(RenderObject&)>& visitor) const override;

  void prepareInitialFrame();
  void performLayout() override;
  void paint(PaintingContext& context, Offset offset) override;
  Rect paintBounds() const override {
    return Rect::fromLTWH(0, 0, config_.size.width, config_.size.height);
  }
  void handleEvent(const PointerEvent&, const HitTestEntry&) override {}
  bool hitTest(HitTestResult& result, Offset position);

  bool isRepaintBoundary() const override { return true; }

  // Records the layers that changed; answers whether a new frame was made.
  bool compositeFrame();
  // Draws the last frame on canvas: the root's layer and, through it, every retained layer.
  void compose(Canvas& canvas) const;
  // What the last frame drew, as one flat recording that tests can read (empty before the
  // first frame). Made on demand from the layers.
  const RecordingCanvas& lastFrame() const;
  std::size_t frameCount() const { return frameCount_; }

 protected:
  bool updateConstraints(const Constraints&) override { return false; }

 private:
  ViewConfiguration config_;
  RenderBox* child_ = nullptr;
  mutable RecordingCanvas frame_;
  mutable bool frameFlattened_ = true;
  std::size_t frameCount_ = 0;
};

}  // namespace ui
