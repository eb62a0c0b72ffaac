#pragma once
// A box that shows part of a sequence of slivers, at the scroll position's offset. The slivers
// are laid out one after another from the leading edge; those beyond the view and its cache
// region are told there is no room and build nothing.
#include <vector>

#include "platform/ui/foundation/listenable.hpp"
#include "platform/ui/rendering/container_render_object_mixin.hpp"
#include "platform/ui/scrolling/render_abstract_viewport.hpp"
#include "platform/ui/scrolling/render_sliver.hpp"

namespace ui {

class ScrollPosition;

class RenderViewport final : public ContainerRenderObjectMixin<RenderBox, RenderSliver>,
                             public RenderAbstractViewport {
 public:
  // How far beyond each edge of the view slivers prepare their content.
  static constexpr double kDefaultCacheExtent = 250.0;

  // shrinkWrap: as long along the scroll axis as the slivers (within the constraints) instead of
  // as long as allowed; every child is then built.
  RenderViewport(AxisDirection axisDirection, ScrollPosition* offset,
                 double cacheExtent = kDefaultCacheExtent, Clip clipBehavior = Clip::hardEdge,
                 bool shrinkWrap = false);
  ~RenderViewport() override;

  AxisDirection axisDirection() const { return axisDirection_; }
  void setAxisDirection(AxisDirection d);
  Axis axis() const { return axisDirectionToAxis(axisDirection_); }
  ScrollPosition* offset() const override { return offset_; }
  void setOffset(ScrollPosition* offset);
  double cacheExtent() const { return cacheExtent_; }
  void setCacheExtent(double extent);
  void setClipBehavior(Clip clip);
  bool shrinkWrap() const { return shrinkWrap_; }
  void setShrinkWrap(bool v);

  void setupParentData(RenderObject& child) override;

  void attach(PipelineOwner& owner) override;
  void detach() override;
  bool sizedByParent() const override { return !shrinkWrap_; }
  void performResize() override;
  void performLayout() override;
  void paint(PaintingContext& context, Offset offset) override;
  void applyPaintTransform(const RenderObject& child, Matrix4& transform) const override;

  // The total extent of the slivers after the last layout.
  double maxScrollExtent() const { return maxScrollExtent_; }
  bool hasVisualOverflow() const { return hasVisualOverflow_; }
  // Pinned headers before the target's sliver cover the leading part of the view: the target
  // is revealed below them.
  std::optional<double> getOffsetToReveal(const RenderObject& target,
                                          double alignment) const override;

 protected:
  std::string wrongChildMessage(const RenderObject& child) const override;
  bool hitTestChildren(BoxHitTestResult& result, Offset position) override;
  Size computeDryLayout(const BoxConstraints& constraints) const override;

 private:
  double attemptLayout(double mainAxisExtent, double crossAxisExtent, double correctedOffset);
  Offset paintOffsetOf(const RenderSliver& child) const;
  void listen();
  void performShrinkWrapLayout();

  AxisDirection axisDirection_;
  ScrollPosition* offset_;
  double cacheExtent_;
  Clip clipBehavior_;
  bool shrinkWrap_;
  ListenerHandle offsetListener_;
  double maxScrollExtent_ = 0;
  bool hasVisualOverflow_ = false;
};

}  // namespace ui
