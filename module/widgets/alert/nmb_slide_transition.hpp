#pragma once

#include <memory>

#include "platform/ui/animation/animation.hpp"
#include "platform/ui/scrolling/axis_direction.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"

namespace app {

struct NMBSlideTransitionArgs {
  ui::KeyPtr key = {};
  std::shared_ptr<ui::Animation<double>> animation = {};
  ui::AxisDirection direction = ui::AxisDirection::left;
  ui::WidgetPtr child = {};
};

// Slides a switcher's child sideways by fractions of its own size: the incoming child arrives
// from the side the direction points away from, and the outgoing one (its animation running in
// reverse) leaves toward the other side, so both travel the same way.
class NMBSlideTransition : public ui::WidgetWith<ui::StatefulWidget, NMBSlideTransitionArgs> {
 public:
  using WidgetWith::WidgetWith;
  std::unique_ptr<ui::StateBase> createState() const override;
  // The child's offset, in fractions of its size, at an animation value and direction of travel.
  static ui::Offset offsetAt(ui::AxisDirection direction, double value, bool reversing);
};

}  // namespace app
