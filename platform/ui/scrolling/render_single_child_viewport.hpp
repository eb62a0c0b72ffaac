/*
 * Declares a render box that takes its child handling from the proxy box and answers
 * scroll-into-view requests through the viewport interface. The setters ignore an unchanged value
 * and otherwise request layout, or only a repaint for the clip. Layout sends dimensions to the
 * scroll position, and the paint side reads the offset from it.
 */
#pragma once
// The viewport of SingleChildScrollView: one box laid out without a limit along the scroll axis
// and shown shifted by the scroll offset.
#include "platform/ui/foundation/listenable.hpp"
#include "platform/ui/rendering/render_box.hpp"
#include "platform/ui/scrolling/axis_direction.hpp"
#include "platform/ui/scrolling/render_abstract_viewport.hpp"

namespace ui {

class ScrollPosition;

class RenderSingleChildViewport final : public RenderProxyBox, public RenderAbstractViewport {
 public:
  RenderSingleChildViewport(AxisDirection axisDirection, ScrollPosition* offset, Clip clipBehavior);
  ~RenderSingleChildViewport() override;
  void setAxisDirection(AxisDirection d);
  void setOffset(ScrollPosition* offset);
  void setClipBehavior(Clip clip);
  ScrollPosition* offset() const override { return offset_; }
  std::optional<double> getOffsetToReveal(const RenderObject& target,
                                          double alignment) const override;

  void attach(PipelineOwner& owner) override;
  void detach() override;
  void performLayout() override;
  void paint(PaintingContext& context, Offset offset) override;
  void applyPaintTransform(const RenderObject& child, Matrix4& transform) const override;

 protected:
  bool hitTestChildren(BoxHitTestResult& result, Offset position) override;
  Size computeDryLayout(const BoxConstraints& constraints) const override;

 private:
  Offset paintOffset() const;
  void listen();

  AxisDirection axisDirection_;
  // Not owned, and may be null: the child is then shown unshifted and no dimensions are reported.
  ScrollPosition* offset_;
  Clip clipBehavior_;
  // Filled by listen() while attached to a non-null position; detach() and the destructor clear
  // it.
  ListenerHandle listener_;
};

}  // namespace ui
