/*
 * Declares a box whose Config chooses the main axis, while the sharing settings of a child live in
 * the parent data hung on that child rather than in the box. mainSize and crossSize read a Size by
 * the configured direction, so code built on them serves rows and columns alike. The overflow is
 * kept in a field beside the config, to be read after layout.
 */
#pragma once
// Lays children out in a row or a column; flexible children share the free room.
#include <optional>

#include "platform/ui/rendering/render_box.hpp"
#include "platform/ui/text/paragraph.hpp"

namespace ui {

enum class Axis { horizontal, vertical };
enum class MainAxisAlignment { start, end, center, spaceBetween, spaceAround, spaceEvenly };
enum class MainAxisSize { min, max };
enum class CrossAxisAlignment { start, end, center, stretch, baseline };
enum class VerticalDirection { up, down };
// Tight: the child must fill its share. Loose: it may be smaller.
enum class FlexFit { tight, loose };

inline Axis flipAxis(Axis a) { return a == Axis::horizontal ? Axis::vertical : Axis::horizontal; }

class FlexParentData : public BoxParentData {
 public:
  int flex = 0;
  FlexFit fit = FlexFit::tight;
};

class RenderFlex : public ContainerRenderBox {
 public:
  struct Config {
    Axis direction = Axis::horizontal;
    MainAxisAlignment mainAxisAlignment = MainAxisAlignment::start;
    MainAxisSize mainAxisSize = MainAxisSize::max;
    CrossAxisAlignment crossAxisAlignment = CrossAxisAlignment::center;
    TextDirection textDirection = TextDirection::ltr;
    VerticalDirection verticalDirection = VerticalDirection::down;
    std::optional<TextBaseline> textBaseline = {};
    Clip clipBehavior = Clip::none;
    // Compares every field, so one added to Config takes part without further work.
    bool operator==(const Config&) const = default;
  };
  explicit RenderFlex(Config config) : config_(config) {}
  const Config& config() const { return config_; }
  void setConfig(const Config& c);

  void setupParentData(RenderObject& child) override;
  void performLayout() override;
  void paint(PaintingContext& context, Offset offset) override;
  std::optional<ScreenProblem> debugLayoutProblem() const override;
  // How far the children overflow the box along the main axis (0 when they fit).
  double overflow() const { return overflow_; }

 protected:
  bool hitTestChildren(BoxHitTestResult& result, Offset position) override {
    return defaultHitTestChildren(result, position);
  }
  double computeMinIntrinsicWidth(double h) const override;
  double computeMaxIntrinsicWidth(double h) const override;
  double computeMinIntrinsicHeight(double w) const override;
  double computeMaxIntrinsicHeight(double w) const override;
  std::optional<double> computeDistanceToActualBaseline(TextBaseline baseline) const override;

 private:
  // The cast is unchecked: the child must already carry FlexParentData, so call this only on
  // children that have been through setupParentData.
  static FlexParentData& flexData(const RenderBox& child) {
    return *static_cast<FlexParentData*>(child.parentData());
  }
  // A Size 30 wide and 10 high gives 30 here for a horizontal direction and 10 for a vertical one;
  // crossSize gives the other number.
  double mainSize(Size s) const {
    return config_.direction == Axis::horizontal ? s.width : s.height;
  }
  double crossSize(Size s) const {
    return config_.direction == Axis::horizontal ? s.height : s.width;
  }
  double intrinsic(Axis sizingDirection, double extent, bool max) const;

  Config config_;
  // Starts at 0, so overflow() reports a fit until a layout has run.
  double overflow_ = 0;
};

}  // namespace ui
