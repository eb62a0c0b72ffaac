#pragma once

#include "module/pages/group/funding/models/nmb_group_feature_funding.hpp"
#include "platform/ui/widgets/stateless_widget.hpp"

namespace app {

// The server's texts of a co-funding: titles, the underlined subtitle, the description, and the
// cards and status lines with their icons.
class FundingHeaderWidget : public ui::StatelessWidget {
 public:
  explicit FundingHeaderWidget(NMBGroupFeatureFunding funding) : funding(std::move(funding)) {}
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  NMBGroupFeatureFunding funding;
};

// The square at the top of the page, fading in and out in the group's colour; nothing without
// a group or a colour.
class FundingBackgroundWidget : public ui::StatelessWidget {
 public:
  explicit FundingBackgroundWidget(std::optional<NMBGroupFeatureFunding> funding)
      : funding(std::move(funding)) {}
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  std::optional<NMBGroupFeatureFunding> funding;
};

}  // namespace app
