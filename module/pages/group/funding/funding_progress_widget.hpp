#pragma once

#include <functional>
#include <memory>

#include "module/pages/group/funding/models/nmb_group_feature_funding.hpp"
#include "platform/ui/widgets/global_key.hpp"
#include "platform/ui/widgets/stateless_widget.hpp"

namespace app {

// The season's progress: the title, the bubble riding along the bar, the bar, the supporters
// strip and the support button.
class FundingProgressWidget : public ui::StatelessWidget {
 public:
  struct Args {
    NMBGroupFeatureFunding funding;
    std::string groupId;
    std::string featureType;
    // Measured width of the bubble row; 0 until known.
    double bubbleWidth = 0;
    // Carried by the bubble row so that the page can measure it.
    std::shared_ptr<ui::GlobalKey<>> bubbleKey;
    std::function<void()> onSupport;
  };
  explicit FundingProgressWidget(Args args) : args(std::move(args)) {}
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  Args args;

  // cards / max cards, 0 without a target; not clamped.
  static double fraction(const NMBGroupFeatureFunding& funding);
  // The gap before the bubble on a bar of width `bar`.
  static double bubbleGap(double bubbleWidth, double bar, double fraction);
  // "首期" for season 0, else "第N期".
  static std::string seasonLabel(std::int64_t season);
};

}  // namespace app
