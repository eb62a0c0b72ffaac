/*
 * Reads and writes the card attached to a status, with its photos, the user's interest and an
 * honour, and gives meaning to its texts. The style, mark and subject type are stored as text and
 * looked up only when asked for, so a text without a table entry does not fail the read and can
 * still be written back. The lookups return none for such a text, while markStatusActionName
 * combines subject type and mark into a display word.
 */
#include "module/models/nmb_status_card.hpp"

#include "module/models/nmb_subject.hpp"
#include "module/models/record_json.hpp"

namespace app {

namespace rj = record_json;

// The switch has no default case, which lets a compiler warn when a new layout is added without a
// name here. The return after it is reached only by a value outside the enumerators, such as one
// made by a cast.
std::string toString(StatusCardLayout layout) {
  switch (layout) {
    case StatusCardLayout::article:
      return "StatusCardLayout.article";
    case StatusCardLayout::album:
      return "StatusCardLayout.album";
    case StatusCardLayout::small:
      return "StatusCardLayout.small";
    case StatusCardLayout::smallSubject:
      return "StatusCardLayout.smallSubject";
    case StatusCardLayout::singleImage:
      return "StatusCardLayout.singleImage";
    case StatusCardLayout::obsolete:
      return "StatusCardLayout.obsolete";
    case StatusCardLayout::round:
      return "StatusCardLayout.round";
    case StatusCardLayout::normal:
      return "StatusCardLayout.normal";
  }
  return "StatusCardLayout.unknown";
}

std::string toString(NMBMarkStatus status) {
  switch (status) {
    case NMBMarkStatus::unMarked:
      return "NMBMarkStatus.unMarked";
    case NMBMarkStatus::marked:
      return "NMBMarkStatus.marked";
    case NMBMarkStatus::done:
      return "NMBMarkStatus.done";
    case NMBMarkStatus::doing:
      return "NMBMarkStatus.doing";
    case NMBMarkStatus::attend:
      return "NMBMarkStatus.attend";
    case NMBMarkStatus::unknown:
      return "NMBMarkStatus.unknown";
  }
  // A value outside the enumerators gets the same text as the real unknown state, so the two
  // cannot be told apart by this string.
  return "NMBMarkStatus.unknown";
}

StatusCardPhoto StatusCardPhoto::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "StatusCardPhoto");
  StatusCardPhoto photo;
  photo.uri = rj::text(object, "uri");
  // The photo's image is a required record, unlike the card's own image, and its field has no none
  // state. The two renditions inside it can still be none.
  photo.image = rj::requiredRecord(object, "image", NMBSizeImage::fromJson);
  return photo;
}

runtime::Json StatusCardPhoto::toJson() const {
  return rj::Writer().add("uri", uri).add("image", image.toJson()).take();
}

StatusCardImagesBlock StatusCardImagesBlock::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "StatusCardImagesBlock");
  StatusCardImagesBlock block;
  // The count is not compared with the list. A block may report 9 and carry 3 photos, so loop over
  // images and not up to count.
  block.count = rj::optionalInteger(object, "count");
  block.images = rj::optionalRecordList(object, "images", StatusCardPhoto::fromJson);
  return block;
}

runtime::Json StatusCardImagesBlock::toJson() const {
  return rj::Writer().add("count", count).add("images", rj::recordListOrNull(images)).take();
}

StatusCardInterest StatusCardInterest::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "StatusCardInterest");
  StatusCardInterest interest;
  interest.status = rj::text(object, "status");
  interest.subject_id = rj::text(object, "subject_id");
  interest.subject_type = rj::text(object, "subject_type");
  interest.rating = rj::optionalRecord(object, "rating", NMBRating::fromJson);
  return interest;
}

runtime::Json StatusCardInterest::toJson() const {
  return rj::Writer()
      .add("status", status)
      .add("subject_id", subject_id)
      .add("subject_type", subject_type)
      .add("rating", rj::recordOrNull(rating))
      .take();
}

// The std::less<> comparator lets find take a string_view without building a std::string. Keys are
// not the enumerator names: "mark" gives marked, and "marked" is not a key. The map is built at
// the first call, and the reference stays valid until the program ends.
const std::map<std::string, NMBMarkStatus, std::less<>>& StatusCardInterest::markTypeMap() {
  static const std::map<std::string, NMBMarkStatus, std::less<>> map = {
      {"unmark", NMBMarkStatus::unMarked}, {"mark", NMBMarkStatus::marked},
      {"done", NMBMarkStatus::done},       {"doing", NMBMarkStatus::doing},
      {"attend", NMBMarkStatus::attend},   {"unknown", NMBMarkStatus::unknown},
  };
  return map;
}

// The match is exact and case-sensitive, so "doing" is found and "Doing" gives none. The text
// "unknown" is itself a key and gives NMBMarkStatus::unknown, which is different from none.
std::optional<NMBMarkStatus> StatusCardInterest::markTypeOf(std::string_view text) {
  const auto& map = markTypeMap();
  const auto found = map.find(text);
  if (found == map.end()) return std::nullopt;
  return found->second;
}

// Picks a row of words by subject type, then one word of the row by mark. With subject_type
// "movie", status "done" gives "看过", "doing" gives "在看", and "mark" gives "想看" from the last
// column.
std::string StatusCardInterest::markStatusActionName() const {
  // Words for done, doing, attend and any other state.
  struct Words {
    const char* done;
    const char* doing;
    const char* attend;
    const char* other;
  };
  const auto type = NMBSubject::subjectTypeOf(subject_type);
  if (!type) return "";
  Words words{};
  switch (*type) {
    case SubjectType::book:
      words = {"读过", "在读", "想读", "想读"};
      break;
    case SubjectType::movie:
    case SubjectType::tv:
    case SubjectType::drama:
      words = {"看过", "在看", "想看", "想看"};
      break;
    case SubjectType::music:
    case SubjectType::podcast:
      words = {"听过", "在听", "想听", "想听"};
      break;
    case SubjectType::game:
      words = {"玩过", "在玩", "想玩", "想玩"};
      break;
    case SubjectType::event:
      // Here attend repeats the word for done, and the last column repeats the word for doing,
      // unlike the rows above. An event with status "attend" gives "要参加", one with "mark" gives
      // "感兴趣". The app row follows the same pattern.
      words = {"要参加", "感兴趣", "要参加", "感兴趣"};
      break;
    case SubjectType::app:
      words = {"用过", "想要", "用过", "想要"};
      break;
    // Reached by types that are in the subject map but have no words here: person, quenxEbook,
    // quenxColumn and thing.
    default:
      return "";
  }
  // The result is an optional, and an empty one equals no enumerator. A status text without a key
  // therefore falls through to the last column, just as unMarked, marked and unknown do.
  const auto mark = markTypeOf(status);
  if (mark == NMBMarkStatus::done) return words.done;
  if (mark == NMBMarkStatus::doing) return words.doing;
  if (mark == NMBMarkStatus::attend) return words.attend;
  return words.other;
}

SubjectHonorInfo SubjectHonorInfo::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "SubjectHonorInfo");
  SubjectHonorInfo honor;
  honor.kind = rj::text(object, "kind");
  honor.uri = rj::text(object, "uri");
  honor.title = rj::text(object, "title");
  honor.rank = rj::optionalInteger(object, "rank");
  return honor;
}

runtime::Json SubjectHonorInfo::toJson() const {
  return rj::Writer()
      .add("kind", kind)
      .add("uri", uri)
      .add("title", title)
      .add("rank", rank)
      .take();
}

NMBStatusCard NMBStatusCard::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "NMBStatusCard");
  NMBStatusCard card;
  card.id = rj::text(object, "id");
  card.title = rj::text(object, "title");
  card.uri = rj::text(object, "uri");
  card.subtitle = rj::optionalText(object, "subtitle");
  card.book_subtitle = rj::optionalText(object, "book_subtitle");
  card.additional_info = rj::optionalText(object, "additional_info");
  card.card_style = rj::text(object, "card_style");
  card.image = rj::optionalRecord(object, "image", NMBSizeImage::fromJson);
  card.images_block = rj::optionalRecord(object, "images_block", StatusCardImagesBlock::fromJson);
  card.null_rating_reason = rj::optionalText(object, "null_rating_reason");
  // This rating belongs to the card and is separate from the one inside interest_info; neither
  // fills in for the other when it is none.
  card.rating = rj::optionalRecord(object, "rating", NMBRating::fromJson);
  card.interest_info = rj::optionalRecord(object, "interest_info", StatusCardInterest::fromJson);
  card.has_linewatch = rj::optionalFlag(object, "has_linewatch");
  card.has_ebook = rj::optionalFlag(object, "has_ebook");
  card.is_playable = rj::optionalFlag(object, "is_playable");
  card.has_badge = rj::optionalFlag(object, "has_badge");
  card.honor_info = rj::optionalRecord(object, "honor_info", SubjectHonorInfo::fromJson);
  return card;
}

// Adds the keys in the order the struct declares its fields. The style is written from the stored
// text and not from layout(), so a style that has no layout is kept.
runtime::Json NMBStatusCard::toJson() const {
  return rj::Writer()
      .add("id", id)
      .add("title", title)
      .add("uri", uri)
      .add("subtitle", subtitle)
      .add("book_subtitle", book_subtitle)
      .add("additional_info", additional_info)
      .add("card_style", card_style)
      .add("image", rj::recordOrNull(image))
      .add("images_block", rj::recordOrNull(images_block))
      .add("null_rating_reason", null_rating_reason)
      .add("rating", rj::recordOrNull(rating))
      .add("interest_info", rj::recordOrNull(interest_info))
      .add("has_linewatch", has_linewatch)
      .add("has_ebook", has_ebook)
      .add("is_playable", is_playable)
      .add("has_badge", has_badge)
      .add("honor_info", rj::recordOrNull(honor_info))
      .take();
}

// Two keys differ in meaning from their enumerators' names: "large" gives article and "images"
// gives album. The names printed by toString therefore cannot serve as keys.
const std::map<std::string, StatusCardLayout, std::less<>>& NMBStatusCard::statusCardLayoutMap() {
  static const std::map<std::string, StatusCardLayout, std::less<>> map = {
      {"large", StatusCardLayout::article},
      {"images", StatusCardLayout::album},
      {"small", StatusCardLayout::small},
      {"small_subject", StatusCardLayout::smallSubject},
      {"single_image", StatusCardLayout::singleImage},
      {"obsolete", StatusCardLayout::obsolete},
      {"round", StatusCardLayout::round},
      {"normal", StatusCardLayout::normal},
  };
  return map;
}

// Looked up again at each call, so a changed card_style takes effect at once. The style
// "small_subject" gives smallSubject, while "smallSubject" gives none, and callers need a fallback
// for that case.
std::optional<StatusCardLayout> NMBStatusCard::layout() const {
  const auto& map = statusCardLayoutMap();
  const auto found = map.find(card_style);
  if (found == map.end()) return std::nullopt;
  return found->second;
}

}  // namespace app
