#pragma once
// Settles on whole pages of the viewport's size (tab views, page views).
#include "platform/ui/scrolling/scroll_physics.hpp"

namespace ui {

class PageScrollPhysics final : public ScrollPhysics {
 public:
  using ScrollPhysics::ScrollPhysics;
  ScrollPhysicsPtr copyWithParent(ScrollPhysicsPtr parent) const override;
  std::unique_ptr<Simulation> createBallisticSimulation(const ScrollMetrics& position,
                                                        double velocity) const override;
  std::string name() const override { return "PageScrollPhysics"; }
};

}  // namespace ui
