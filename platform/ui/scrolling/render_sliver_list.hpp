#pragma once
// A lazily built list of boxes of any extent along the main axis. Children are laid out one
// after another; a jump far away from the built children starts again near the index the
// average extent so far points to, so a far jump builds only the rows around its target.
#include "platform/ui/scrolling/render_sliver_multi_box_adaptor.hpp"

namespace ui {

class RenderSliverList final : public RenderSliverMultiBoxAdaptor {
 public:
  using RenderSliverMultiBoxAdaptor::RenderSliverMultiBoxAdaptor;
  void performLayout() override;

 private:
  // Average main-axis extent of the laid-out children (0 when none is known).
  double averageExtent() const;
  void finish(const SliverGeometry& g);
};

// Children of one fixed extent (or a fraction of the viewport, for pages): the children for any
// offset are known without laying out those before them.
class RenderSliverFixedExtentList final : public RenderSliverMultiBoxAdaptor {
 public:
  // itemExtent fixed, or (when viewportFraction is set) that fraction of the viewport.
  RenderSliverFixedExtentList(RenderSliverBoxChildManager& manager, double itemExtent,
                              std::optional<double> viewportFraction = std::nullopt);
  void setItemExtent(double extent, std::optional<double> viewportFraction);
  double itemExtent() const;
  void performLayout() override;

 private:
  double itemExtent_;
  std::optional<double> viewportFraction_;
};

}  // namespace ui
