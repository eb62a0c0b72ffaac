#pragma once
// Painting with code: a painter draws on the canvas behind (or in front of) the child.
#include <memory>

#include "platform/ui/foundation/listenable.hpp"
#include "platform/ui/rendering/render_box.hpp"

namespace ui {

class CustomPainter {
 public:
  // Repaints whenever `repaint` notifies (an animation, say).
  explicit CustomPainter(std::shared_ptr<Listenable> repaint = nullptr)
      : repaint_(std::move(repaint)) {}
  virtual ~CustomPainter() = default;
  virtual void paint(Canvas& canvas, Size size) const = 0;
  // Whether a new painter draws differently from the old one.
  virtual bool shouldRepaint(const CustomPainter& oldDelegate) const = 0;
  // Whether a point hits the painting; nothing = the whole box when a painter is set.
  virtual std::optional<bool> hitTest(Offset) const { return std::nullopt; }
  const std::shared_ptr<Listenable>& repaint() const { return repaint_; }

 private:
  std::shared_ptr<Listenable> repaint_;
};

class RenderCustomPaint : public RenderProxyBox {
 public:
  RenderCustomPaint(std::shared_ptr<const CustomPainter> painter,
                    std::shared_ptr<const CustomPainter> foreground, Size preferredSize);
  ~RenderCustomPaint() override;
  void setPainter(std::shared_ptr<const CustomPainter> p);
  void setForegroundPainter(std::shared_ptr<const CustomPainter> p);
  void setPreferredSize(Size s);
  void attach(PipelineOwner& owner) override;
  void detach() override;
  void performLayout() override;
  void paint(PaintingContext& context, Offset offset) override;

 protected:
  bool hitTestChildren(BoxHitTestResult& result, Offset position) override;
  bool hitTestSelf(Offset position) override;
  Size computeDryLayout(const BoxConstraints& c) const override;

 private:
  void paintWith(const CustomPainter& painter, Canvas& canvas, Offset offset);
  void listen();
  std::shared_ptr<const CustomPainter> painter_;
  std::shared_ptr<const CustomPainter> foreground_;
  Size preferredSize_;
  ListenerHandle painterListener_;
  ListenerHandle foregroundListener_;
};

}  // namespace ui
