#pragma once
// Slivers with many box children that are made only while they are in or near the view: lists
// and grids. The children come from a child manager (the sliver's element), which builds the
// child for an index when layout asks for it and destroys it when it leaves the cache region.
// A child that asks to be kept alive is set aside instead, with its state, until it is needed
// again.
#include <map>
#include <optional>
#include <vector>

#include "platform/ui/scrolling/render_sliver.hpp"

namespace ui {

class RenderSliverBoxChildManager {
 public:
  virtual ~RenderSliverBoxChildManager() = default;
  // Builds the child for `index` (it arrives through the sliver's insertChild); nothing when
  // there is no child there.
  virtual void createChild(int index) = 0;
  virtual void removeChild(RenderBox& child) = 0;
  // The scroll extent of all children, from those laid out so far.
  virtual double estimateMaxScrollOffset(const SliverConstraints& constraints, int firstIndex,
                                         int lastIndex, double leadingScrollOffset,
                                         double trailingScrollOffset) = 0;
  // How many children there are; none while unknown (a builder without a count).
  virtual std::optional<int> childCount() const = 0;
  virtual void setDidUnderflow(bool) {}
  virtual void didStartLayout() {}
  virtual void didFinishLayout() {}
};

class SliverMultiBoxAdaptorParentData : public ParentData {
 public:
  int index = 0;
  // Offset from the sliver's start along the main axis.
  double layoutOffset = 0;
  // Offset along the cross axis (grid columns).
  double crossAxisOffset = 0;
  // The child wants to keep its state when it scrolls out of the cache region.
  bool keepAlive = false;
  // The child is set aside: out of view, not laid out, not painted.
  bool keptAlive = false;
};

class RenderSliverMultiBoxAdaptor : public RenderSliver {
 public:
  explicit RenderSliverMultiBoxAdaptor(RenderSliverBoxChildManager& manager) : manager_(&manager) {}
  ~RenderSliverMultiBoxAdaptor() override;

  RenderSliverBoxChildManager& childManager() const { return *manager_; }
  // The live children in index order (kept-alive ones excluded).
  const std::vector<RenderBox*>& children() const { return children_; }
  RenderBox* firstChild() const { return children_.empty() ? nullptr : children_.front(); }
  RenderBox* lastChild() const { return children_.empty() ? nullptr : children_.back(); }
  RenderBox* childAfter(const RenderBox& child) const;
  static SliverMultiBoxAdaptorParentData& dataOf(const RenderBox& child) {
    return *static_cast<SliverMultiBoxAdaptorParentData*>(child.parentData());
  }
  static int indexOf(const RenderBox& child) { return dataOf(child).index; }
  double paintExtentOf(const RenderBox& child) const { return boxExtent(child); }
  std::size_t keptAliveCount() const { return keepAliveBucket_.size(); }

  // ---- the child manager's calls ----
  // A new child for `index`, placed by its index.
  void insertChild(RenderBox& child, int index);
  // The child's element moved it to another index.
  void moveChild(RenderBox& child, int index);
  void removeChildBox(RenderBox& child);
  void removeChildFromElement(RenderObject* child) override;
  void setupParentData(RenderObject& child) override;
  void visitChildren(const std::function<void(RenderObject&)>& visitor) const override;

  void paint(PaintingContext& context, Offset offset) override;
  double childMainAxisPosition(const RenderObject& child) const override;
  double childCrossAxisPosition(const RenderObject& child) const override;
  std::optional<double> childScrollOffset(const RenderObject& child) const override;

 protected:
  bool hitTestChildren(BoxHitTestResult& result, double mainAxisPosition,
                       double crossAxisPosition) override;
  // Layout helpers. Each may build or destroy children (in a layout callback).
  bool addInitialChild(int index, double layoutOffset);
  RenderBox* insertAndLayoutLeadingChild(const BoxConstraints& childConstraints);
  RenderBox* insertAndLayoutChild(const BoxConstraints& childConstraints, const RenderBox& after);
  // Destroys (or sets aside) `leading` children from the start and `trailing` from the end.
  void collectGarbage(int leading, int trailing);
  // Children before `firstIndex` / after `lastIndex`.
  int calculateLeadingGarbage(int firstIndex) const;
  int calculateTrailingGarbage(int lastIndex) const;

 private:
  void createOrObtainChild(int index);
  void destroyOrCacheChild(RenderBox& child);

  RenderSliverBoxChildManager* manager_;
  std::vector<RenderBox*> children_;
  std::map<int, RenderBox*> keepAliveBucket_;
  // Offsets of children replaced outside layout, so their successors start where they were.
  std::map<int, double> replacedOffsets_;

 protected:
  void forgetReplacedOffsets() { replacedOffsets_.clear(); }
};

}  // namespace ui
