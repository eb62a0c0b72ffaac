#pragma once

#include "module/pages/group/funding/models/nmb_funding_feature_type_model.hpp"
#include "module/pages/group/funding/nmb_feature_type_content_widget.hpp"

namespace app {

// The like-word preview: the module's drawing of a like with the word under review (else the
// one in force, else a question) in a pill below it.
class NMBFeatureCustomLikeTextWidget final : public NMBFeatureTypeContentWidget {
 public:
  NMBFeatureCustomLikeTextWidget(NMBFeatureTypeContentArgs args, NMBFundingCustomLikeText model)
      : NMBFeatureTypeContentWidget(std::move(args)), model(std::move(model)) {}
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  // The pill's text.
  std::string word() const;

  NMBFundingCustomLikeText model;
};

}  // namespace app
