#pragma once
// The daily-movie payload as the service sends it, the widget caches it and the sample file
// holds it. Read strictly: keys match exactly, unknown keys are dropped, a required field must
// be present, not null and of its kind, an optional one may be missing or null but never of
// another kind; any failure fails the whole payload. Writing leaves absent fields out.
#include <cstdint>
#include <optional>
#include <string>

#include "NMBSelkaWidgetExtension/grant/nmb_grant_dialog.hpp"
#include "platform/foundation/url.hpp"
#include "platform/runtime/json.hpp"

namespace selka::movie {

// A colour record of the payload ("primary_color_dark", a hex colour text).
struct ColorScheme {
  std::string primaryColorDarkStr;

  static ColorScheme fromJson(const runtime::Json& value);
  runtime::Json toJson() const;
  friend bool operator==(const ColorScheme&, const ColorScheme&) = default;
};

struct Comment {
  std::string content;
  std::optional<std::string> source;
  std::optional<std::string> poster;
  std::optional<ColorScheme> colorScheme;

  static Comment fromJson(const runtime::Json& value);
  runtime::Json toJson() const;
  friend bool operator==(const Comment&, const Comment&) = default;
};

struct Today {
  std::string date;
  std::optional<std::string> description;
  std::optional<std::string> title;

  static Today fromJson(const runtime::Json& value);
  runtime::Json toJson() const;
  friend bool operator==(const Today&, const Today&) = default;
};

struct Rating {
  std::int64_t count = 0;
  double value = 0;

  static Rating fromJson(const runtime::Json& value);
  runtime::Json toJson() const;
  friend bool operator==(const Rating&, const Rating&) = default;
};

struct Picture {
  std::optional<std::string> large;
  std::optional<std::string> normal;

  static Picture fromJson(const runtime::Json& value);
  runtime::Json toJson() const;
  friend bool operator==(const Picture&, const Picture&) = default;
};

struct Movie {
  Rating rating;
  std::optional<std::string> uri;
  std::optional<Picture> pic;
  std::string title;
  // Under "card_subtitle".
  std::optional<std::string> subtitle;
  std::optional<ColorScheme> colorScheme;

  static Movie fromJson(const runtime::Json& value);
  runtime::Json toJson() const;
  friend bool operator==(const Movie&, const Movie&) = default;
};

struct WidgetAd {
  std::optional<std::string> url;
  std::optional<std::string> text;

  static WidgetAd fromJson(const runtime::Json& value);
  runtime::Json toJson() const;
  friend bool operator==(const WidgetAd&, const WidgetAd&) = default;
};

struct TodayMovie {
  Comment comment;
  Today today;
  Movie subject;
  std::optional<WidgetAd> ad;
  std::optional<NMBGrantDialog> grantDialog;

  // Throws runtime::TypeError or runtime::FormatException; callers only tell success from
  // failure.
  static TodayMovie fromJson(const runtime::Json& value);
  // The bytes of a cache or a sample file; none when they are no JSON or no readable payload.
  static std::optional<TodayMovie> decode(std::string_view bytes);
  runtime::Json toJson() const;
  // The bytes of the cache; none when a value cannot be written (a text that is not UTF-8).
  std::optional<std::string> encode() const;

  // The card's image: the comment's poster, else the subject's large picture, else its normal
  // one; a text that is no URL is passed over.
  std::optional<foundation::URL> imageURL() const;

  friend bool operator==(const TodayMovie&, const TodayMovie&) = default;
};

}  // namespace selka::movie
