#pragma once
// A header sliver whose box is built during layout for how far it is scrolled (its shrink
// offset). The pinned kind stays at the viewport's leading edge once scrolled past; the
// scrolling kind scrolls away like any box.
#include <functional>
#include <optional>

#include "platform/ui/scrolling/render_sliver.hpp"

namespace ui {

class RenderSliverPersistentHeader : public RenderSliverSingleBoxAdapter {
 public:
  // Builds the child for a shrink offset (0: fully expanded) and whether content lies under it.
  using ChildUpdater = std::function<void(double shrinkOffset, bool overlapsContent)>;

  RenderSliverPersistentHeader(double minExtent, double maxExtent)
      : minExtent_(minExtent), maxExtent_(maxExtent) {}
  void setExtents(double minExtent, double maxExtent);
  double minExtent() const { return minExtent_; }
  double maxExtent() const { return maxExtent_; }
  void setChildUpdater(ChildUpdater updater) { updater_ = std::move(updater); }
  // The delegate changed: build the child again at the next layout.
  void markNeedsUpdateChild();
  double childMainAxisPosition(const RenderObject& child) const override;
  void paint(PaintingContext& context, Offset offset) override;

 protected:
  bool hitTestChildren(BoxHitTestResult& result, double mainAxisPosition,
                       double crossAxisPosition) override;
  // Builds (when needed) and lays out the child; answers its main-axis extent.
  double layoutChild(double scrollOffset, bool overlapsContent);
  double childPosition_ = 0;

 private:
  double minExtent_;
  double maxExtent_;
  ChildUpdater updater_;
  bool needsUpdateChild_ = true;
  std::optional<double> lastShrinkOffset_;
  bool lastOverlapsContent_ = false;
};

class RenderSliverPinnedPersistentHeader final : public RenderSliverPersistentHeader {
 public:
  using RenderSliverPersistentHeader::RenderSliverPersistentHeader;
  void performLayout() override;
};

class RenderSliverScrollingPersistentHeader final : public RenderSliverPersistentHeader {
 public:
  using RenderSliverPersistentHeader::RenderSliverPersistentHeader;
  void performLayout() override;
};

// Fills what is left of the viewport after the slivers before it (at least its child's
// natural extent, when it has no scroll body of its own).
class RenderSliverFillRemaining final : public RenderSliverSingleBoxAdapter {
 public:
  explicit RenderSliverFillRemaining(bool hasScrollBody) : hasScrollBody_(hasScrollBody) {}
  void setHasScrollBody(bool v);
  void performLayout() override;

 private:
  bool hasScrollBody_;
};

// Insets its sliver child.
class RenderSliverPadding final : public RenderSliver {
 public:
  explicit RenderSliverPadding(EdgeInsets padding) : padding_(padding) {}
  ~RenderSliverPadding() override;
  void setPadding(EdgeInsets padding);
  RenderSliver* child() const { return child_; }
  void setChildFromElement(RenderObject* child) override;
  void removeChildFromElement(RenderObject* child) override;
  void visitChildren(const std::function<void(RenderObject&)>& visitor) const override;
  void setupParentData(RenderObject& child) override;
  void performLayout() override;
  void paint(PaintingContext& context, Offset offset) override;
  double childMainAxisPosition(const RenderObject& child) const override;
  double childCrossAxisPosition(const RenderObject& child) const override;
  std::optional<double> childScrollOffset(const RenderObject& child) const override;

 protected:
  bool hitTestChildren(BoxHitTestResult& result, double mainAxisPosition,
                       double crossAxisPosition) override;

 private:
  double beforePadding() const;
  double afterPadding() const;
  double crossAxisPaddingStart() const;
  double crossAxisPadding() const;
  void setChild(RenderSliver* child);

  EdgeInsets padding_;
  RenderSliver* child_ = nullptr;
};

}  // namespace ui
