#pragma once

#include <memory>

#include "platform/ui/painting/color.hpp"
#include "platform/ui/rendering/render_custom_paint.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"
#include "platform/ui/widgets/stateless_widget.hpp"

namespace app {

struct GradientCircularProgressRouteArgs {
  ui::KeyPtr key = {};
  // A scan runs: the ring shows half an arc and turns once every 2 seconds.
  bool isScanning = false;
};

// The scan ring of the downsizing statistics. It starts and stops turning with each rebuild
// that brings a new scan state; a stop leaves it at the angle it reached.
class GradientCircularProgressRoute
    : public ui::WidgetWith<ui::StatefulWidget, GradientCircularProgressRouteArgs> {
 public:
  using WidgetWith::WidgetWith;
  std::unique_ptr<ui::StateBase> createState() const override;

  static constexpr double kSize = 140;
  static constexpr double kStrokeWidth = 10;
};

struct GradientCircularProgressIndicatorArgs {
  ui::KeyPtr key = {};
  double radius = 70;
  double strokeWidth = 10;
  ui::Color backgroundColor = ui::Color::transparent();
  std::vector<ui::Color> colors = {};
  double totalAngle = 0;
  double value = 0;
};

// A ring of the given radius: a full circle in the background colour, and from the top an arc
// of value * totalAngle with round ends, shaded along the arc from the first to the last colour.
class GradientCircularProgressIndicator
    : public ui::WidgetWith<ui::StatelessWidget, GradientCircularProgressIndicatorArgs> {
 public:
  using WidgetWith::WidgetWith;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// Paints the ring into a square of 2 * radius (half the stroke inside it).
class GradientCircularProgressPainter final : public ui::CustomPainter {
 public:
  GradientCircularProgressPainter(GradientCircularProgressIndicatorArgs args)
      : args_(std::move(args)) {}
  void paint(ui::Canvas& canvas, ui::Size size) const override;
  bool shouldRepaint(const ui::CustomPainter& oldDelegate) const override;

 private:
  GradientCircularProgressIndicatorArgs args_;
};

}  // namespace app
