#pragma once

#include <memory>
#include <string>

#include "module/pages/group/funding/models/funding_feature_type.hpp"
#include "platform/runtime/json.hpp"

namespace app {

// The feature-specific extra information of a co-funding: a caption, and for each known
// feature the value in force and the value under review.
class NMBFundingFeatureTypeModel {
 public:
  virtual ~NMBFundingFeatureTypeModel() = default;
  std::string text;

  virtual runtime::Json toJson() const = 0;
  bool operator==(const NMBFundingFeatureTypeModel&) const = default;
  // The extra information of the feature type; none for unknown.
  static std::shared_ptr<const NMBFundingFeatureTypeModel> fromJson(FundingFeatureType type,
                                                                    const runtime::Json& json);
};

class NMBFundingCustomLikeText final : public NMBFundingFeatureTypeModel {
 public:
  std::string custom_like_text;
  std::string auditing_custom_like_text;

  static NMBFundingCustomLikeText fromJson(const runtime::Json& json);
  runtime::Json toJson() const override;
  bool operator==(const NMBFundingCustomLikeText&) const = default;
};

class NMBFundingCustomBgImage final : public NMBFundingFeatureTypeModel {
 public:
  std::string custom_bg_image;
  std::string auditing_custom_bg_image;

  static NMBFundingCustomBgImage fromJson(const runtime::Json& json);
  runtime::Json toJson() const override;
  bool operator==(const NMBFundingCustomBgImage&) const = default;
};

class NMBFundingGroupBirthday final : public NMBFundingFeatureTypeModel {
 public:
  std::string birthday_text;
  std::string auditing_birthday_text;

  static NMBFundingGroupBirthday fromJson(const runtime::Json& json);
  runtime::Json toJson() const override;
  bool operator==(const NMBFundingGroupBirthday&) const = default;
};

}  // namespace app
