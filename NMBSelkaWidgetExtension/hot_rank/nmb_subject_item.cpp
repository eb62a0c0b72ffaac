/*
 * Converts one hot-rank entry between JSON and its struct, and derives the texts and icon name
 * shown for it. Decoding hands the nested rating and cover objects to their own decoders, and
 * encoding writes the same keys back from the decoded fields. The display methods only read those
 * fields; the rating text asks isRated first, so text and style agree on what counts as rated.
 * Equality and hash must keep to the same two fields.
 */
#include "NMBSelkaWidgetExtension/hot_rank/nmb_subject_item.hpp"

#include <string_view>
#include <vector>

#include "NMBSelkaWidgetExtension/hot_rank/hot_rank_json.hpp"
#include "platform/runtime/json_reads.hpp"
#include "platform/runtime/number_text.hpp"

namespace selka {

NMBSubjectItem NMBSubjectItem::fromJson(const runtime::Json& json) {
  namespace rj = runtime::json;
  rj::asObject(json, "a hot-rank entry");
  // Read in declaration order, so the first bad field is the one reported.
  auto id = rj::requiredText(json, "id");
  auto type = rj::requiredText(json, "type");
  auto typeName = rj::requiredText(json, "type_name");
  const auto rank = rj::requiredInt(json, "rank_value");
  std::optional<SubjectRating> rating;
  // A rating that is present must decode: an exception from SubjectRating::fromJson passes
  // straight through and fails this entry, rather than leaving the rating empty.
  if (const auto* value = rj::field(json, "rating")) rating = SubjectRating::fromJson(*value);
  auto nullRatingReason = rj::optionalText(json, "null_rating_reason");
  auto title = rj::requiredText(json, "title");
  auto subtitle = rj::optionalText(json, "card_subtitle");
  const auto isNew = rj::optionalBool(json, "is_new");
  const auto trendDown = rj::optionalBool(json, "trend_down");
  const auto trendEqual = rj::optionalBool(json, "trend_equal");
  const auto trendUp = rj::optionalBool(json, "trend_up");
  auto url = hot_rank_json::optionalURL(json, "url");
  auto uri = hot_rank_json::requiredURL(json, "uri");
  std::optional<SubjectCover> cover;
  if (const auto* value = rj::field(json, "cover")) cover = SubjectCover::fromJson(*value);
  auto info = rj::optionalText(json, "info");
  return NMBSubjectItem{.id = std::move(id),
                        .type = std::move(type),
                        .typeName = std::move(typeName),
                        .rank = rank,
                        .rating = rating,
                        .nullRatingReason = std::move(nullRatingReason),
                        .title = std::move(title),
                        .subtitle = std::move(subtitle),
                        .isNew = isNew,
                        .trendDown = trendDown,
                        .trendEqual = trendEqual,
                        .trendUp = trendUp,
                        .url = std::move(url),
                        .uri = std::move(uri),
                        .cover = std::move(cover),
                        .info = std::move(info)};
}

runtime::Json NMBSubjectItem::toJson() const {
  runtime::Json out = runtime::Json::object();
  out["id"] = id;
  out["type"] = type;
  out["type_name"] = typeName;
  out["rank_value"] = rank;
  if (rating) out["rating"] = rating->toJson();
  if (nullRatingReason) out["null_rating_reason"] = *nullRatingReason;
  out["title"] = title;
  if (subtitle) out["card_subtitle"] = *subtitle;
  // Tests presence, not the flag's value: an is_new of false is written as false, and only an
  // absent one leaves out the key. The three trend flags below work the same way.
  if (isNew) out["is_new"] = *isNew;
  if (trendDown) out["trend_down"] = *trendDown;
  if (trendEqual) out["trend_equal"] = *trendEqual;
  if (trendUp) out["trend_up"] = *trendUp;
  if (url) out["url"] = url->absoluteString();
  out["uri"] = uri.absoluteString();
  if (cover) out["cover"] = cover->toJson();
  if (info) out["info"] = *info;
  return out;
}

// The presence test must come first, since value cannot be read from an empty optional. A rating
// of 0 counts as unrated: 0 gives false, 0.1 gives true.
bool NMBSubjectItem::isRated() const { return rating && rating->value > 0; }

std::string NMBSubjectItem::ratingText() const {
  if (isRated()) return runtime::doubleToString(rating->value);
  if (nullRatingReason && !nullRatingReason->empty()) return *nullRatingReason;
  return "暂无评分";
}

// Several flags may be set at once, so the order of the tests decides: with trend_up and is_new
// both true the result is ic_widget_up. An absent flag counts as false.
std::string NMBSubjectItem::trendIconName() const {
  if (trendUp.value_or(false)) return "ic_widget_up";
  if (isNew.value_or(false)) return "ic_widget_new";
  if (trendDown.value_or(false)) return "ic_widget_down";
  return "ic_widget_stay";
}

std::string NMBSubjectItem::infoText() const {
  std::string text = subtitle.value_or("");
  // An absent subtitle and an empty one are treated alike here; both fall back to the info.
  if (text.empty()) text = info.value_or("");
  if (text.empty()) return text;
  std::vector<std::string_view> pieces;
  // rest and the pieces are views into text, so text must stay unchanged until the result is
  // built.
  std::string_view rest(text);
  while (true) {
    const auto slash = rest.find('/');
    // Without a further slash, slash is npos and substr takes all that remains, so the last piece
    // is collected before the loop ends.
    const auto piece = rest.substr(0, slash);
    if (!piece.empty()) pieces.push_back(piece);
    if (slash == std::string_view::npos) break;
    // Steps over the slash as well. After a trailing slash rest is empty, and the next pass adds
    // nothing and ends.
    rest.remove_prefix(slash + 1);
  }
  // With fewer than three pieces the text goes back untouched, doubled slashes included: "a//b"
  // stays "a//b", while "a//b/c/d" has four pieces and becomes "a/b/c".
  if (pieces.size() < 3) return text;
  std::string out;
  for (std::size_t i = 0; i < 3; ++i) {
    if (i > 0) out += '/';
    out += pieces[i];
  }
  return out;
}

}  // namespace selka

// Reads exactly the fields that operator== compares, so equal entries hash alike, as unordered
// containers require. Change the two together.
std::size_t std::hash<selka::NMBSubjectItem>::operator()(
    const selka::NMBSubjectItem& item) const noexcept {
  // id, then type, combined in order.
  const std::size_t first = std::hash<std::string>{}(item.id);
  const std::size_t second = std::hash<std::string>{}(item.type);
  return first ^ (second + 0x9e3779b97f4a7c15ULL + (first << 6) + (first >> 2));
}
