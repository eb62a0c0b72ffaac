/*
 * Turns a viewport's cross extent into equal grid cells and converts between scroll offsets and
 * child indexes. The delegate checks its arguments once, on construction, and layout() then
 * derives cell sizes and strides from the constraints. The resulting tile layout holds only those
 * numbers, so its index and offset queries are plain arithmetic. A stride is a cell plus the
 * spacing after it.
 */
#include "platform/ui/scrolling/sliver_grid_delegate.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/runtime/errors.hpp"

namespace ui {

namespace {
// Converting a double outside int's range is undefined behaviour, so large values stop at the int
// maximum. The negated test also sends NaN to 0.
int clampToInt(double v) {
  if (!(v > 0)) return 0;
  return v >= static_cast<double>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                   : static_cast<int>(v);
}
}  // namespace

SliverGridRegularTileLayout::SliverGridRegularTileLayout(int crossAxisCount, double mainAxisStride,
                                                         double crossAxisStride,
                                                         double childMainAxisExtent,
                                                         double childCrossAxisExtent)
    : crossAxisCount_(std::max(1, crossAxisCount)),
      mainAxisStride_(mainAxisStride),
      crossAxisStride_(crossAxisStride),
      childMainAxisExtent_(childMainAxisExtent),
      childCrossAxisExtent_(childCrossAxisExtent) {}

int SliverGridRegularTileLayout::minChildIndexForScrollOffset(double scrollOffset) const {
  // Cells and spacing of zero extent give a zero stride; returning 0 avoids dividing by it.
  if (!(mainAxisStride_ > 0)) return 0;
  double rows = std::floor(scrollOffset / mainAxisStride_);
  double index = rows * crossAxisCount_;
  return clampToInt(index);
}

int SliverGridRegularTileLayout::maxChildIndexForScrollOffset(double scrollOffset) const {
  if (!(mainAxisStride_ > 0)) return 0;
  // Rounding up takes in a row that is partly reached, but not one that starts exactly at the
  // offset. With 3 columns and a stride of 100, offset 250 gives 3 rows and index 8, while offset
  // 200 gives index 5.
  double rows = std::ceil(scrollOffset / mainAxisStride_);
  return std::max(0, clampToInt(rows * crossAxisCount_) - 1);
}

SliverGridGeometry SliverGridRegularTileLayout::geometryForChildIndex(int index) const {
  int row = index / crossAxisCount_;
  int column = index % crossAxisCount_;
  return {row * mainAxisStride_, column * crossAxisStride_, childMainAxisExtent_,
          childCrossAxisExtent_};
}

double SliverGridRegularTileLayout::computeMaxScrollOffset(int childCount) const {
  if (childCount <= 0) return 0.0;
  int rows = (childCount - 1) / crossAxisCount_ + 1;
  // The last row has no spacing after it. Seven children in 3 columns, with a stride of 110 and
  // cells of 100, make 3 rows and 330 - 10 = 320.
  double spacing = mainAxisStride_ - childMainAxisExtent_;
  return rows * mainAxisStride_ - spacing;
}

SliverGridDelegateWithFixedCrossAxisCount::SliverGridDelegateWithFixedCrossAxisCount(Args args)
    : args_(args) {
  if (args.crossAxisCount < 1) throw runtime::ArgumentError("a grid needs at least one column");
  // Written as a negated >= so that NaN is rejected too.
  if (!(args.mainAxisSpacing >= 0) || !(args.crossAxisSpacing >= 0))
    throw runtime::ArgumentError("grid spacing must not be negative");
  if (!(args.childAspectRatio > 0) || !std::isfinite(args.childAspectRatio))
    throw runtime::ArgumentError("a grid's aspect ratio must be positive");
  if (args.mainAxisExtent && !(*args.mainAxisExtent >= 0))
    throw runtime::ArgumentError("a grid's cell extent must not be negative");
}

SliverGridRegularTileLayout SliverGridDelegateWithFixedCrossAxisCount::layout(
    const SliverConstraints& c) const {
  // Spacing lies only between columns: 320 across with 3 columns and a spacing of 10 leaves 300,
  // so cells are 100 wide, and 50 long at a ratio of 2. The max keeps cells from going negative
  // when the spacing exceeds the width.
  double usable =
      std::max(0.0, c.crossAxisExtent - args_.crossAxisSpacing * (args_.crossAxisCount - 1));
  double childCross = usable / args_.crossAxisCount;
  double childMain = args_.mainAxisExtent.value_or(childCross / args_.childAspectRatio);
  return {args_.crossAxisCount, childMain + args_.mainAxisSpacing,
          childCross + args_.crossAxisSpacing, childMain, childCross};
}

bool SliverGridDelegateWithFixedCrossAxisCount::shouldRelayout(
    const SliverGridDelegate& oldDelegate) const {
  auto* old = dynamic_cast<const SliverGridDelegateWithFixedCrossAxisCount*>(&oldDelegate);
  // Another kind of delegate has no settings to compare, so it counts as a change.
  if (!old) return true;
  const Args& a = old->args_;
  return a.crossAxisCount != args_.crossAxisCount || a.mainAxisSpacing != args_.mainAxisSpacing ||
         a.crossAxisSpacing != args_.crossAxisSpacing ||
         a.childAspectRatio != args_.childAspectRatio || a.mainAxisExtent != args_.mainAxisExtent;
}

}  // namespace ui
