#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "NMBSelkaWidgetExtension/hot_rank/subject_cover.hpp"
#include "NMBSelkaWidgetExtension/hot_rank/subject_rating.hpp"
#include "platform/foundation/url.hpp"
#include "platform/runtime/json.hpp"

namespace selka {

// One ranked entry of the hot rank.
struct NMBSubjectItem {
  std::string id;
  std::string type;
  std::string typeName;
  std::int64_t rank = 0;
  std::optional<SubjectRating> rating;
  // Shown instead of a rating.
  std::optional<std::string> nullRatingReason;
  std::string title;
  std::optional<std::string> subtitle;
  std::optional<bool> isNew;
  std::optional<bool> trendDown;
  std::optional<bool> trendEqual;
  std::optional<bool> trendUp;
  std::optional<foundation::URL> url;
  // The entry's own link.
  foundation::URL uri;
  std::optional<SubjectCover> cover;
  std::optional<std::string> info;

  // Reads the entry strictly (null = absent for the optional fields). Throws runtime::TypeError
  // or runtime::FormatException; the payload holding the entry then fails as a whole.
  static NMBSubjectItem fromJson(const runtime::Json& json);
  // Absent optional fields are left out, never written as null.
  runtime::Json toJson() const;

  // Rated: the rating value as the shortest text that reads back ("8.0", "7.25"); else the
  // non-empty null-rating reason; else "暂无评分".
  std::string ratingText() const;
  // The asset of the trend: up, then new, then down, else stay ("trend_equal" is not read).
  std::string trendIconName() const;
  // The subtitle, or the info when the subtitle is empty; cut to its first three "/"-separated
  // pieces (empty pieces dropped) when it has at least three.
  std::string infoText() const;
  // A rating is present and above 0 (the views then draw it in the rated style).
  bool isRated() const;

  // Entries are the same entry when their id and type are.
  friend bool operator==(const NMBSubjectItem& a, const NMBSubjectItem& b) {
    return a.id == b.id && a.type == b.type;
  }
};

}  // namespace selka

template <>
struct std::hash<selka::NMBSubjectItem> {
  std::size_t operator()(const selka::NMBSubjectItem& item) const noexcept;
};
