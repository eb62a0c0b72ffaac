#pragma once

#include <memory>
#include <string>

#include "module/pages/group/funding/models/funding_feature_type.hpp"
#include "module/pages/group/funding/models/nmb_funding_feature_type_model.hpp"
#include "module/pages/group/funding/models/nmb_group_feature_funding.hpp"
#include "platform/ui/widgets/widget.hpp"

namespace app {

// The preview of the funded feature for the detail page, with the owner's editor button
// (active once the funding has started).
ui::WidgetPtr buildFundingPreview(
    const NMBGroupFeatureFunding& funding,
    const std::shared_ptr<const NMBFundingFeatureTypeModel>& extraInfo, const std::string& groupId,
    FundingFeatureType type, bool isOwner);

}  // namespace app
