#pragma once

#include "platform/ui/widgets/stateful_widget.hpp"

namespace app {

// One feature co-funding of a group ("/group/<id>/feature_funding/detail?feature_type=<type>"):
// its header, preview and season progress, and once opened its supporters, activities and past
// seasons. The owner opens a channel from the bar at the bottom; members support it through
// the beans store's purchase sheet.
class NMBFeatureFundingPage : public ui::StatefulWidget {
 public:
  std::unique_ptr<ui::StateBase> createState() const override;

  // Scroll offset from which the band shows the group's name.
  static constexpr double kTitleThreshold = 158;
};

}  // namespace app
