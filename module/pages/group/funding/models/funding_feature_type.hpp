#pragma once

#include <string>
#include <string_view>

namespace app {

// The personalisation features a group can co-fund.
enum class FundingFeatureType { unknown, customLikeText, customBgImage, groupBirthday };

// The server's feature type text, compared exactly: "custom_like_text", "custom_bg_image" and
// "group_birthday"; anything else is unknown.
FundingFeatureType fundingFeatureTypeFromText(std::string_view text);

// The feature's name in the activity invitation ("" for unknown).
std::string fundingFeatureLabel(FundingFeatureType type);

// "FundingFeatureType.customBgImage".
std::string toString(FundingFeatureType type);

}  // namespace app
