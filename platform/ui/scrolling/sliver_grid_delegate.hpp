#pragma once
// How a grid places its cells: the tile layout for a given width, and the delegates that make it.
#include <memory>
#include <optional>

#include "platform/ui/scrolling/sliver_constraints.hpp"

namespace ui {

// One cell's place: along the main axis from the grid's start, and across it.
struct SliverGridGeometry {
  double scrollOffset = 0;
  double crossAxisOffset = 0;
  double mainAxisExtent = 0;
  double crossAxisExtent = 0;
  double trailingScrollOffset() const { return scrollOffset + mainAxisExtent; }
  BoxConstraints boxConstraints(const SliverConstraints& c) const {
    return c.asBoxConstraints(mainAxisExtent, mainAxisExtent, crossAxisExtent);
  }
  bool operator==(const SliverGridGeometry&) const = default;
};

// Cells of one size in rows of crossAxisCount.
class SliverGridRegularTileLayout {
 public:
  SliverGridRegularTileLayout(int crossAxisCount, double mainAxisStride, double crossAxisStride,
                              double childMainAxisExtent, double childCrossAxisExtent);
  int crossAxisCount() const { return crossAxisCount_; }
  double mainAxisStride() const { return mainAxisStride_; }
  double crossAxisStride() const { return crossAxisStride_; }
  // First index of the row at the offset, and last index of the row that reaches it.
  int minChildIndexForScrollOffset(double scrollOffset) const;
  int maxChildIndexForScrollOffset(double scrollOffset) const;
  SliverGridGeometry geometryForChildIndex(int index) const;
  double computeMaxScrollOffset(int childCount) const;

 private:
  int crossAxisCount_;
  double mainAxisStride_;
  double crossAxisStride_;
  double childMainAxisExtent_;
  double childCrossAxisExtent_;
};

class SliverGridDelegate {
 public:
  virtual ~SliverGridDelegate() = default;
  virtual SliverGridRegularTileLayout layout(const SliverConstraints& constraints) const = 0;
  virtual bool shouldRelayout(const SliverGridDelegate& oldDelegate) const = 0;
};

using SliverGridDelegatePtr = std::shared_ptr<const SliverGridDelegate>;

// A fixed number of columns (rows, for horizontal grids); cells as wide as the columns and as
// tall as the aspect ratio (width / height) or mainAxisExtent says.
class SliverGridDelegateWithFixedCrossAxisCount final : public SliverGridDelegate {
 public:
  struct Args {
    int crossAxisCount = 1;
    double mainAxisSpacing = 0;
    double crossAxisSpacing = 0;
    double childAspectRatio = 1.0;
    std::optional<double> mainAxisExtent = {};
  };
  // A count below 1, a negative spacing or a ratio that is not positive is an ArgumentError.
  explicit SliverGridDelegateWithFixedCrossAxisCount(Args args);
  const Args& args() const { return args_; }
  SliverGridRegularTileLayout layout(const SliverConstraints& constraints) const override;
  bool shouldRelayout(const SliverGridDelegate& oldDelegate) const override;

 private:
  Args args_;
};

}  // namespace ui
