#pragma once

#include "platform/ui/widgets/stateful_widget.hpp"

namespace app {

// The group's co-funding centre ("/group/<id>/feature_funding/items"): one card per feature,
// with its status and, where it applies, the button to open a channel or the menu to stop the
// automatic renewal or cancel the co-funding. A card opens the feature's detail page.
class FundingCenterPage : public ui::StatefulWidget {
 public:
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace app
