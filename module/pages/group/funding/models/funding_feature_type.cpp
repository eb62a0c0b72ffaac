/*
 * Maps the server's feature type text to the enum, and the enum to a label for display or to a
 * fixed name.
 */
#include "module/pages/group/funding/models/funding_feature_type.hpp"

namespace app {

// Case and spaces count: "Group_birthday" gives unknown rather than an error.
FundingFeatureType fundingFeatureTypeFromText(std::string_view text) {
  if (text == "custom_like_text") return FundingFeatureType::customLikeText;
  if (text == "custom_bg_image") return FundingFeatureType::customBgImage;
  if (text == "group_birthday") return FundingFeatureType::groupBirthday;
  return FundingFeatureType::unknown;
}

std::string fundingFeatureLabel(FundingFeatureType type) {
  // The switch has no default, so a compiler that warns about unhandled enumerators can point out
  // a new one; until handled, it would end in the empty label.
  switch (type) {
    case FundingFeatureType::customLikeText:
      return "点赞";
    case FundingFeatureType::customBgImage:
      return "背景图";
    case FundingFeatureType::groupBirthday:
      return "周年庆";
    case FundingFeatureType::unknown:
      break;
  }
  return "";
}

std::string toString(FundingFeatureType type) {
  switch (type) {
    case FundingFeatureType::customLikeText:
      return "FundingFeatureType.customLikeText";
    case FundingFeatureType::customBgImage:
      return "FundingFeatureType.customBgImage";
    case FundingFeatureType::groupBirthday:
      return "FundingFeatureType.groupBirthday";
    case FundingFeatureType::unknown:
      break;
  }
  return "FundingFeatureType.unknown";
}

}  // namespace app
