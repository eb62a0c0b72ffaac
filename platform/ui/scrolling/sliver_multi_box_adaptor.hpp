#pragma once
// The widget side of lazy lists and grids: the element builds a child only when the sliver's
// layout asks for its index, keeps the children by index, and destroys those that leave the
// cache region (unless they are kept alive).
#include <map>
#include <optional>

#include "platform/ui/scrolling/render_sliver_multi_box_adaptor.hpp"
#include "platform/ui/scrolling/sliver_child_delegate.hpp"
#include "platform/ui/widgets/render_object_widget.hpp"

namespace ui {

class SliverMultiBoxAdaptorWidget : public RenderObjectWidget {
 public:
  using RenderObjectWidget::RenderObjectWidget;
  virtual const SliverChildDelegatePtr& childDelegate() const = 0;
  std::shared_ptr<Element> createElement() const override;
  // The extent of all children when the widget knows it (grids do, from their layout).
  virtual std::optional<double> estimateMaxScrollOffset(const SliverConstraints&, int, int, double,
                                                        double) const {
    return std::nullopt;
  }
};

class SliverMultiBoxAdaptorElement : public RenderObjectElement,
                                     public RenderSliverBoxChildManager {
 public:
  void visitChildren(const std::function<void(Element&)>& visitor) const override;

 protected:
  void update(WidgetPtr newWidget) override;
  void performRebuild() override;
  void forgetChild(Element& child) override;
  void insertRenderObjectChild(RenderObjectElement& child, int slot) override;
  void moveRenderObjectChild(RenderObjectElement& child, int oldSlot, int newSlot) override;
  void removeRenderObjectChild(RenderObjectElement& child, int slot) override;

 public:
  // ---- child manager ----
  void createChild(int index) override;
  void removeChild(RenderBox& child) override;
  double estimateMaxScrollOffset(const SliverConstraints& constraints, int firstIndex,
                                 int lastIndex, double leadingScrollOffset,
                                 double trailingScrollOffset) override;
  std::optional<int> childCount() const override;
  void didFinishLayout() override;

  // The indexes that have an element now (built rows, kept-alive ones included).
  std::vector<int> builtIndexes() const;
  // Children built since the element was made (for tests and benchmarks).
  std::size_t buildCount() const { return buildCount_; }

 private:
  const SliverMultiBoxAdaptorWidget& adaptorWidget() const {
    return static_cast<const SliverMultiBoxAdaptorWidget&>(widget());
  }
  RenderSliverMultiBoxAdaptor& sliver() const {
    return static_cast<RenderSliverMultiBoxAdaptor&>(renderObject());
  }
  WidgetPtr buildChild(int index);
  void rebuildChildren();
  void inBuildScope(const std::function<void()>& fn);

  std::map<int, std::shared_ptr<Element>> childElements_;
  std::size_t buildCount_ = 0;
};

// The child manager a lazy sliver widget's createRenderObject gets from its context.
RenderSliverBoxChildManager& childManagerOf(BuildContext& context);

}  // namespace ui
