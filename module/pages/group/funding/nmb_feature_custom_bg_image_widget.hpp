#pragma once

#include <optional>

#include "module/models/nmb_group.hpp"
#include "module/pages/group/funding/models/nmb_funding_feature_type_model.hpp"
#include "module/pages/group/funding/nmb_feature_type_content_widget.hpp"

namespace app {

// The background-image preview: the picture under review (else the one in force) fading into
// the group's colour, with the group's avatar, name and member count at the bottom.
class NMBFeatureCustomBgImageWidget final : public NMBFeatureTypeContentWidget {
 public:
  NMBFeatureCustomBgImageWidget(NMBFeatureTypeContentArgs args, NMBFundingCustomBgImage model,
                                std::optional<NMBGroup> group)
      : NMBFeatureTypeContentWidget(std::move(args)),
        model(std::move(model)),
        group(std::move(group)) {}
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  NMBFundingCustomBgImage model;
  std::optional<NMBGroup> group;
};

}  // namespace app
