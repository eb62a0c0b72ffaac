// A box whose parent reads only its size lays out again by itself when only it changed; its
// parent follows only when that size changed, or when the parent read more of it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/rendering/render_flex.hpp"
#include "platform/ui/rendering/render_shifted_box.hpp"
#include "platform/ui/rendering/render_view.hpp"

namespace ui {
namespace {

// A leaf that takes the size it wants and reports an intrinsic width of its own.
class LeafBox final : public RenderBox {
 public:
  Size wanted{20, 10};
  double intrinsicWidth = 20;
  int layouts = 0;
  void change(Size size, double intrinsic) {
    wanted = size;
    intrinsicWidth = intrinsic;
    markNeedsLayout();
  }
  void performLayout() override {
    ++layouts;
    setSize(constraints().constrain(wanted));
  }

 protected:
  double computeMaxIntrinsicWidth(double) const override { return intrinsicWidth; }
};

// A parent that lays its child out through `layoutChild` and takes the width it answers.
class ReadingBox final : public RenderProxyBox {
 public:
  std::function<double(RenderBox&, const BoxConstraints&)> layoutChild;
  int layouts = 0;
  void performLayout() override {
    ++layouts;
    double width = layoutChild(*child(), constraints());
    setSize(constraints().constrain({width, child()->size().height}));
  }
};

class CountingColumn final : public RenderFlex {
 public:
  CountingColumn()
      : RenderFlex({.direction = Axis::vertical,
                    .mainAxisSize = MainAxisSize::min,
                    .crossAxisAlignment = CrossAxisAlignment::start}) {}
  int layouts = 0;
  void performLayout() override {
    ++layouts;
    RenderFlex::performLayout();
  }
};

// view > align > column [reader > leaf, sibling]
struct Tree {
  PipelineOwner owner;
  RenderView view{ViewConfiguration{{200, 400}, 1.0}};
  RenderPositionedBox align{Alignment::topLeft(), std::nullopt, std::nullopt};
  CountingColumn column;
  ReadingBox reader;
  LeafBox leaf;
  LeafBox sibling;
  explicit Tree(std::function<double(RenderBox&, const BoxConstraints&)> layoutChild) {
    reader.layoutChild = std::move(layoutChild);
    owner.setRootNode(&view);
    view.prepareInitialFrame();
    reader.setChild(&leaf);
    column.add(&reader);
    column.add(&sibling);
    align.setChild(&column);
    view.setChild(&align);
    owner.flushLayout();
  }
  ~Tree() {
    view.setChild(nullptr);
    align.setChild(nullptr);
  }
  Offset siblingOffset() const {
    return static_cast<const BoxParentData*>(sibling.parentData())->offset;
  }
};

double bySize(RenderBox& child, const BoxConstraints& c) {
  child.layout(BoxConstraints(0, c.maxWidth, 0, c.maxHeight), true);
  return child.size().width;
}

double byIntrinsicWidth(RenderBox& child, const BoxConstraints& c) {
  double width = child.getMaxIntrinsicWidth(kInfinity);
  child.layout(BoxConstraints(0, c.maxWidth, 0, c.maxHeight), true);
  return width;
}

// Measures unbounded first, then lays out within 30 pixels: the first answer is not the last.
double byFirstOfTwoLayouts(RenderBox& child, const BoxConstraints& c) {
  child.layout(BoxConstraints(0, c.maxWidth, 0, c.maxHeight), true);
  double width = child.size().width;
  child.layout(BoxConstraints(0, 30, 0, c.maxHeight), true);
  return width;
}

TEST(LayoutInPlace, AChangeOfTheSameSizeLaysOutOnlyTheBoxAndAnotherSizeItsAncestors) {
  Tree tree(bySize);
  ASSERT_EQ(tree.siblingOffset(), Offset(0, 10));
  const int readerLayouts = tree.reader.layouts, columnLayouts = tree.column.layouts;

  tree.leaf.change({20, 10}, 99);
  tree.owner.flushLayout();
  EXPECT_EQ(tree.leaf.layouts, 2);
  EXPECT_EQ(tree.reader.layouts, readerLayouts);
  EXPECT_EQ(tree.column.layouts, columnLayouts);
  EXPECT_FALSE(tree.reader.needsLayout());

  tree.leaf.change({24, 16}, 99);
  tree.owner.flushLayout();
  EXPECT_EQ(tree.leaf.layouts, 3);
  EXPECT_EQ(tree.reader.size(), Size(24, 16));
  EXPECT_EQ(tree.column.size(), Size(24, 26));
  EXPECT_EQ(tree.siblingOffset(), Offset(0, 16));
  EXPECT_EQ(tree.sibling.layouts, 1);  // its constraints stayed: laid out once
}

TEST(LayoutInPlace, AParentThatReadMoreThanTheSizeIsLaidOutAgain) {
  struct Case {
    const char* name;
    double (*layoutChild)(RenderBox&, const BoxConstraints&);
    Size next;           // the leaf's new wanted size; its intrinsic width becomes 50
    double readerWidth;  // what a full layout gives the reader then
  };
  const Case cases[] = {
      // The intrinsic width changes, the size does not.
      {"intrinsic width", byIntrinsicWidth, {40, 10}, 50},
      // The unbounded measure changes; within 30 pixels both layouts answer 30.
      {"first of two layouts", byFirstOfTwoLayouts, {60, 10}, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tree tree(c.layoutChild);
    tree.leaf.change({40, 10}, 20);
    tree.owner.flushLayout();
    const int readerLayouts = tree.reader.layouts;
    tree.leaf.change(c.next, 50);
    tree.owner.flushLayout();
    EXPECT_EQ(tree.reader.layouts, readerLayouts + 1);
    EXPECT_EQ(tree.reader.size().width, c.readerWidth);
    EXPECT_EQ(tree.column.size().width, c.readerWidth);
  }
}

}  // namespace
}  // namespace ui
