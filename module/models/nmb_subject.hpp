/*
 * Declares the shared record of a catalogue entry and a final class for each kind. NMBSubject
 * holds the common fields and the protected read and write helpers, which the kinds call from
 * their own fromJson and toJson before handling their extra fields. The static fromJson functions
 * each build one fixed class, so the caller has to choose the class first. From then on toJson,
 * equals and getType can be called through a BasicContent reference.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "module/models/basic_content.hpp"
#include "module/models/nmb_images.hpp"
#include "module/models/nmb_rating.hpp"
#include "module/models/subject_type.hpp"

namespace app {

// A catalogue entry (film, book, music ...): what every subject row shows. Fields after the
// base ones, in writing order: title, type, uri, cover_url, pic, card_subtitle,
// null_rating_reason, rating; each kind appends its own.
class NMBSubject : public BasicContent {
 public:
  std::string title;
  std::string type;  // kept as read ("movie", "tv", "thing_place" ...)
  std::optional<std::string> uri;
  // A plain address and the two-size pic are separate fields; either can be none while the other
  // is set.
  std::optional<std::string> cover_url;
  std::optional<NMBSimpleImage> pic;
  std::optional<std::string> card_subtitle;
  std::optional<std::string> null_rating_reason;
  std::optional<NMBRating> rating;

  // Reports the stored text and not the class, so an NMBMovie read with type "tv" returns "tv".
  std::string getType() const override { return type; }

  // Subject type texts to SubjectType, built once. Texts that are not keys have no type.
  static const SubjectTypeMap& subjectTypeMap();
  // The result holds no reference to the text, so the view needs to stay valid only during the
  // call.
  static std::optional<SubjectType> subjectTypeOf(std::string_view text);

  // Compares the base part and the fields declared here. Used on two NMBSubject references, it
  // leaves out what a kind adds, such as a movie's year.
  bool operator==(const NMBSubject&) const = default;

 protected:
  // Protected because it fills only part of a record; a kind's fromJson completes it.
  void readSubject(const runtime::Json& object);
  void writeSubject(runtime::json::ObjectWriter& writer) const;
};

// "movie" and "tv".
class NMBMovie final : public NMBSubject {
 public:
  // The flags start as false so that a movie built in code, without fromJson, has no indeterminate
  // values.
  bool is_tv = false;
  bool has_linewatch = false;
  // Kept as text, so == compares characters and ordering by number needs a conversion first.
  std::string year;

  static NMBMovie fromJson(const runtime::Json& json);
  runtime::Json toJson() const override;
  // Repeated in each kind because *this must have the kind's own type here. A single version in
  // NMBSubject would pass the record as an NMBSubject.
  bool equals(const BasicContent& other) const override { return sameRecord(*this, other); }
  bool operator==(const NMBMovie&) const = default;
};

class NMBBook final : public NMBSubject {
 public:
  bool has_ebook = false;

  static NMBBook fromJson(const runtime::Json& json);
  runtime::Json toJson() const override;
  bool equals(const BasicContent& other) const override { return sameRecord(*this, other); }
  bool operator==(const NMBBook&) const = default;
};

class NMBMusic final : public NMBSubject {
 public:
  bool is_playable = false;

  static NMBMusic fromJson(const runtime::Json& json);
  runtime::Json toJson() const override;
  bool equals(const BasicContent& other) const override { return sameRecord(*this, other); }
  bool operator==(const NMBMusic&) const = default;
};

class NMBDrama final : public NMBSubject {
 public:
  std::string version_intro;

  static NMBDrama fromJson(const runtime::Json& json);
  runtime::Json toJson() const override;
  bool equals(const BasicContent& other) const override { return sameRecord(*this, other); }
  bool operator==(const NMBDrama&) const = default;
};

class NMBGame final : public NMBSubject {
 public:
  // Required; the elements are kept exactly as they came.
  runtime::Json developers = runtime::Json::array();

  static NMBGame fromJson(const runtime::Json& json);
  runtime::Json toJson() const override;
  bool equals(const BasicContent& other) const override { return sameRecord(*this, other); }
  bool operator==(const NMBGame&) const = default;
};

// Has no fields of its own, so two podcasts are equal when their base and shared subject fields
// are equal.
class NMBPodcast final : public NMBSubject {
 public:
  static NMBPodcast fromJson(const runtime::Json& json);
  runtime::Json toJson() const override;
  bool equals(const BasicContent& other) const override { return sameRecord(*this, other); }
  bool operator==(const NMBPodcast&) const = default;
};

class NMBEvent final : public NMBSubject {
 public:
  std::string address;
  std::vector<NMBContentImage> photos;  // required

  static NMBEvent fromJson(const runtime::Json& json);
  runtime::Json toJson() const override;
  bool equals(const BasicContent& other) const override { return sameRecord(*this, other); }
  // Photos are compared in order, so two events with the same photos in a different order are not
  // equal.
  bool operator==(const NMBEvent&) const = default;
};

// Every type text that begins with "thing".
class NMBThing final : public NMBSubject {
 public:
  // Does not test the type text; choosing this class for a "thing" text is left to the caller.
  static NMBThing fromJson(const runtime::Json& json);
  runtime::Json toJson() const override;
  bool equals(const BasicContent& other) const override { return sameRecord(*this, other); }
  bool operator==(const NMBThing&) const = default;
};

class NMBApp final : public NMBSubject {
 public:
  std::string app_category_name;

  static NMBApp fromJson(const runtime::Json& json);
  runtime::Json toJson() const override;
  bool equals(const BasicContent& other) const override { return sameRecord(*this, other); }
  bool operator==(const NMBApp&) const = default;
};

// A person.
class NMBVarden final : public NMBSubject {
 public:
  // Starts at 0 for a record built in code; fromJson overwrites it.
  std::int64_t followed_count = 0;

  static NMBVarden fromJson(const runtime::Json& json);
  runtime::Json toJson() const override;
  bool equals(const BasicContent& other) const override { return sameRecord(*this, other); }
  bool operator==(const NMBVarden&) const = default;
};

}  // namespace app
