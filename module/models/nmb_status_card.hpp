#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "module/models/nmb_images.hpp"
#include "module/models/nmb_rating.hpp"
#include "platform/runtime/json.hpp"

namespace app {

// How a status card lays itself out, chosen by its "card_style".
enum class StatusCardLayout {
  article,
  album,
  small,
  smallSubject,
  singleImage,
  obsolete,
  round,
  normal
};
// "StatusCardLayout." and the value's name.
std::string toString(StatusCardLayout layout);

// The user's mark on a subject.
enum class NMBMarkStatus { unMarked, marked, done, doing, attend, unknown };
// "NMBMarkStatus." and the value's name.
std::string toString(NMBMarkStatus status);

// A photo of a card's images block.
struct StatusCardPhoto {
  std::string uri;
  NMBSizeImage image;  // required

  static StatusCardPhoto fromJson(const runtime::Json& json);
  runtime::Json toJson() const;
  bool operator==(const StatusCardPhoto&) const = default;
};

// A block of photos on a card; count is the block's total, images the ones shown.
struct StatusCardImagesBlock {
  std::optional<std::int64_t> count;
  std::optional<std::vector<StatusCardPhoto>> images;

  static StatusCardImagesBlock fromJson(const runtime::Json& json);
  runtime::Json toJson() const;
  bool operator==(const StatusCardImagesBlock&) const = default;
};

// The user's mark on the card's subject.
struct StatusCardInterest {
  std::string status;
  std::string subject_id;
  std::string subject_type;
  std::optional<NMBRating> rating;

  static StatusCardInterest fromJson(const runtime::Json& json);
  runtime::Json toJson() const;
  bool operator==(const StatusCardInterest&) const = default;

  // Mark state texts to NMBMarkStatus, built once. Texts that are not keys have no state.
  static const std::map<std::string, NMBMarkStatus, std::less<>>& markTypeMap();
  static std::optional<NMBMarkStatus> markTypeOf(std::string_view text);
  // The action word shown beside the mark ("在看", "读过" ...); empty for other subject types.
  std::string markStatusActionName() const;
};

// An honour (ranking) of the card's subject.
struct SubjectHonorInfo {
  std::string kind;
  std::string uri;
  std::string title;
  std::optional<std::int64_t> rank;

  static SubjectHonorInfo fromJson(const runtime::Json& json);
  runtime::Json toJson() const;
  bool operator==(const SubjectHonorInfo&) const = default;
};

// The card attached to a status, linking a subject or another page.
struct NMBStatusCard {
  std::string id;
  std::string title;
  std::string uri;
  std::optional<std::string> subtitle;
  std::optional<std::string> book_subtitle;
  std::optional<std::string> additional_info;
  std::string card_style;
  std::optional<NMBSizeImage> image;
  std::optional<StatusCardImagesBlock> images_block;
  std::optional<std::string> null_rating_reason;
  std::optional<NMBRating> rating;
  std::optional<StatusCardInterest> interest_info;
  // Unlike the subject flags these stay none when absent.
  std::optional<bool> has_linewatch;
  std::optional<bool> has_ebook;
  std::optional<bool> is_playable;
  std::optional<bool> has_badge;
  std::optional<SubjectHonorInfo> honor_info;

  static NMBStatusCard fromJson(const runtime::Json& json);
  runtime::Json toJson() const;
  bool operator==(const NMBStatusCard&) const = default;

  // "card_style" texts to layouts, built once. Texts that are not keys have no layout.
  static const std::map<std::string, StatusCardLayout, std::less<>>& statusCardLayoutMap();
  // The layout of this card's style, if it has one.
  std::optional<StatusCardLayout> layout() const;
};

}  // namespace app
