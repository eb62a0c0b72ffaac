/*
 * Reads and writes the values of the co-fundable features, which share one shape: a text, a value
 * and a value under review, with the latter two under keys of their own. The factory picks the
 * record by feature type, and each record's fromJson and toJson only pass their members and keys
 * to two common helpers. Reader and writer name the keys separately, so a renamed key has to be
 * changed in both.
 */
#include "module/pages/group/funding/models/nmb_funding_feature_type_model.hpp"

#include "module/models/record_json.hpp"

namespace app {
namespace {

namespace rj = record_json;

// Reads "text", the value key and the value-under-review key into a record of kind T.
template <class T>
T readFeatureValues(const runtime::Json& json, const char* record, std::string T::*value,
                    const char* valueKey, std::string T::*auditing, const char* auditingKey) {
  // The record's name is handed over with the JSON, so each caller passes the name of its own
  // type.
  const auto& o = rj::object(json, record);
  T model;
  model.text = rj::text(o, "text");
  // The pointers to members choose the fields to fill. Value and auditing have the same type, so
  // swapping the two would compile and store each text in the wrong field.
  model.*value = rj::text(o, valueKey);
  model.*auditing = rj::text(o, auditingKey);
  return model;
}

// The order is key, then value, for both pairs, unlike the reader, which takes the member before
// its key.
runtime::Json writeFeatureValues(const std::string& text, const char* valueKey,
                                 const std::string& value, const char* auditingKey,
                                 const std::string& auditing) {
  return rj::Writer().add("text", text).add(valueKey, value).add(auditingKey, auditing).take();
}

}  // namespace

// The result is held as a shared pointer to the const base, so the caller gets one type for all
// features and can't change the record through it.
std::shared_ptr<const NMBFundingFeatureTypeModel> NMBFundingFeatureTypeModel::fromJson(
    FundingFeatureType type, const runtime::Json& json) {
  switch (type) {
    case FundingFeatureType::customLikeText:
      return std::make_shared<NMBFundingCustomLikeText>(NMBFundingCustomLikeText::fromJson(json));
    case FundingFeatureType::customBgImage:
      return std::make_shared<NMBFundingCustomBgImage>(NMBFundingCustomBgImage::fromJson(json));
    case FundingFeatureType::groupBirthday:
      return std::make_shared<NMBFundingGroupBirthday>(NMBFundingGroupBirthday::fromJson(json));
    // An unknown feature has no record: the JSON isn't looked at and the result is null, which
    // callers have to check before use.
    case FundingFeatureType::unknown:
      break;
  }
  return nullptr;
}

NMBFundingCustomLikeText NMBFundingCustomLikeText::fromJson(const runtime::Json& json) {
  return readFeatureValues(json, "NMBFundingCustomLikeText",
                           &NMBFundingCustomLikeText::custom_like_text, "custom_like_text",
                           &NMBFundingCustomLikeText::auditing_custom_like_text,
                           "auditing_custom_like_text");
}

runtime::Json NMBFundingCustomLikeText::toJson() const {
  return writeFeatureValues(text, "custom_like_text", custom_like_text, "auditing_custom_like_text",
                            auditing_custom_like_text);
}

NMBFundingCustomBgImage NMBFundingCustomBgImage::fromJson(const runtime::Json& json) {
  return readFeatureValues(
      json, "NMBFundingCustomBgImage", &NMBFundingCustomBgImage::custom_bg_image, "custom_bg_image",
      &NMBFundingCustomBgImage::auditing_custom_bg_image, "auditing_custom_bg_image");
}

runtime::Json NMBFundingCustomBgImage::toJson() const {
  return writeFeatureValues(text, "custom_bg_image", custom_bg_image, "auditing_custom_bg_image",
                            auditing_custom_bg_image);
}

// The keys here don't follow the feature's name: the type text is "group_birthday", but the value
// is under "birthday_text" and its version under review under "auditing_birthday_text".
NMBFundingGroupBirthday NMBFundingGroupBirthday::fromJson(const runtime::Json& json) {
  return readFeatureValues(json, "NMBFundingGroupBirthday", &NMBFundingGroupBirthday::birthday_text,
                           "birthday_text", &NMBFundingGroupBirthday::auditing_birthday_text,
                           "auditing_birthday_text");
}

// Writes the three texts even when they are empty, since none of the members is optional.
runtime::Json NMBFundingGroupBirthday::toJson() const {
  return writeFeatureValues(text, "birthday_text", birthday_text, "auditing_birthday_text",
                            auditing_birthday_text);
}

}  // namespace app
