#pragma once

#include <optional>
#include <string>
#include <vector>

#include "module/models/nmb_group.hpp"
#include "module/pages/group/funding/models/funding_activity.hpp"
#include "module/pages/group/funding/models/funding_feature_type.hpp"
#include "platform/ui/widgets/stateless_widget.hpp"

namespace app {

struct FundingActiviesArgs {
  std::optional<std::vector<FundingActivity>> activities = {};
  std::string groupId = {};
  std::optional<NMBGroup> group = {};
  std::optional<std::string> eventTemplateId = {};
  FundingFeatureType featureType = FundingFeatureType::unknown;
  std::string featureTypeText = {};
  bool canPost = false;
};

// The activities related to a co-funding, or, without any, an invitation to post one. A sliver:
// the cards of a long list are built only as they scroll into view.
class FundingActiviesWidget : public ui::StatelessWidget {
 public:
  explicit FundingActiviesWidget(FundingActiviesArgs args) : args(std::move(args)) {}
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  FundingActiviesArgs args;
};

}  // namespace app
