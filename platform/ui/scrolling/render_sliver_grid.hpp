#pragma once
// A lazily built grid: cells placed by a grid delegate, built only in and near the view.
#include "platform/ui/scrolling/render_sliver_multi_box_adaptor.hpp"
#include "platform/ui/scrolling/sliver_grid_delegate.hpp"

namespace ui {

class RenderSliverGrid final : public RenderSliverMultiBoxAdaptor {
 public:
  RenderSliverGrid(RenderSliverBoxChildManager& manager, SliverGridDelegatePtr gridDelegate);
  const SliverGridDelegatePtr& gridDelegate() const { return gridDelegate_; }
  void setGridDelegate(SliverGridDelegatePtr d);
  void performLayout() override;

 private:
  SliverGridDelegatePtr gridDelegate_;
};

}  // namespace ui
