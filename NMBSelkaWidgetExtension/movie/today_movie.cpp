#include "NMBSelkaWidgetExtension/movie/today_movie.hpp"

#include <cmath>

#include "platform/runtime/errors.hpp"
#include "platform/runtime/json_reads.hpp"

namespace selka::movie {
namespace {

namespace json = runtime::json;

// An integer written as a whole number, with or without a fraction or an exponent (12, 12.0,
// 1.2e1), within the signed 64-bit range.
std::int64_t requiredWholeNumber(const runtime::Json& object, std::string_view key) {
  const auto* value = json::field(object, key);
  if (value == nullptr) {
    throw runtime::TypeError("\"" + std::string(key) + "\" is missing");
  }
  if (value->is_number_integer() || value->is_number_unsigned()) return json::asInt(*value, key);
  if (value->is_number_float()) {
    const double number = value->get<double>();
    // 2^63 is the first double above the range; -2^63 is the last inside it.
    if (std::isfinite(number) && std::trunc(number) == number && number >= -9223372036854775808.0 &&
        number < 9223372036854775808.0) {
      return static_cast<std::int64_t>(number);
    }
  }
  throw runtime::TypeError("\"" + std::string(key) + "\" is not a whole number");
}

template <class Record>
std::optional<Record> optionalRecord(const runtime::Json& object, std::string_view key) {
  const auto* value = json::field(object, key);
  if (value == nullptr) return std::nullopt;
  return Record::fromJson(*value);
}

void putText(runtime::Json& out, const char* key, const std::optional<std::string>& text) {
  if (text) out[key] = *text;
}

template <class Record>
void putRecord(runtime::Json& out, const char* key, const std::optional<Record>& record) {
  if (record) out[key] = record->toJson();
}

// Empty texts never parse; others as an absolute or relative URI reference.
std::optional<foundation::URL> urlOf(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  return foundation::URL::URLWithString(*text);
}

}  // namespace

ColorScheme ColorScheme::fromJson(const runtime::Json& value) {
  json::asObject(value, "\"color_scheme\"");
  return {.primaryColorDarkStr = json::requiredText(value, "primary_color_dark")};
}

runtime::Json ColorScheme::toJson() const {
  runtime::Json out = runtime::Json::object();
  out["primary_color_dark"] = primaryColorDarkStr;
  return out;
}

Comment Comment::fromJson(const runtime::Json& value) {
  json::asObject(value, "\"comment\"");
  return {.content = json::requiredText(value, "content"),
          .source = json::optionalText(value, "source"),
          .poster = json::optionalText(value, "poster"),
          .colorScheme = optionalRecord<ColorScheme>(value, "color_scheme")};
}

runtime::Json Comment::toJson() const {
  runtime::Json out = runtime::Json::object();
  out["content"] = content;
  putText(out, "source", source);
  putText(out, "poster", poster);
  putRecord(out, "color_scheme", colorScheme);
  return out;
}

Today Today::fromJson(const runtime::Json& value) {
  json::asObject(value, "\"today\"");
  return {.date = json::requiredText(value, "date"),
          .description = json::optionalText(value, "description"),
          .title = json::optionalText(value, "title")};
}

runtime::Json Today::toJson() const {
  runtime::Json out = runtime::Json::object();
  out["date"] = date;
  putText(out, "description", description);
  putText(out, "title", title);
  return out;
}

Rating Rating::fromJson(const runtime::Json& value) {
  json::asObject(value, "\"rating\"");
  return {.count = requiredWholeNumber(value, "count"),
          .value = json::requiredReal(value, "value")};
}

runtime::Json Rating::toJson() const {
  runtime::Json out = runtime::Json::object();
  out["count"] = count;
  out["value"] = value;
  return out;
}

Picture Picture::fromJson(const runtime::Json& value) {
  json::asObject(value, "\"pic\"");
  return {.large = json::optionalText(value, "large"),
          .normal = json::optionalText(value, "normal")};
}

runtime::Json Picture::toJson() const {
  runtime::Json out = runtime::Json::object();
  putText(out, "large", large);
  putText(out, "normal", normal);
  return out;
}

Movie Movie::fromJson(const runtime::Json& value) {
  json::asObject(value, "\"subject\"");
  return {.rating = Rating::fromJson(json::requiredObject(value, "rating")),
          .uri = json::optionalText(value, "uri"),
          .pic = optionalRecord<Picture>(value, "pic"),
          .title = json::requiredText(value, "title"),
          .subtitle = json::optionalText(value, "card_subtitle"),
          .colorScheme = optionalRecord<ColorScheme>(value, "color_scheme")};
}

runtime::Json Movie::toJson() const {
  runtime::Json out = runtime::Json::object();
  out["rating"] = rating.toJson();
  putText(out, "uri", uri);
  putRecord(out, "pic", pic);
  out["title"] = title;
  putText(out, "card_subtitle", subtitle);
  putRecord(out, "color_scheme", colorScheme);
  return out;
}

WidgetAd WidgetAd::fromJson(const runtime::Json& value) {
  json::asObject(value, "\"ad\"");
  return {.url = json::optionalText(value, "url"), .text = json::optionalText(value, "text")};
}

runtime::Json WidgetAd::toJson() const {
  runtime::Json out = runtime::Json::object();
  putText(out, "url", url);
  putText(out, "text", text);
  return out;
}

TodayMovie TodayMovie::fromJson(const runtime::Json& value) {
  json::asObject(value, "the daily-movie payload");
  return {.comment = Comment::fromJson(json::requiredObject(value, "comment")),
          .today = Today::fromJson(json::requiredObject(value, "today")),
          .subject = Movie::fromJson(json::requiredObject(value, "subject")),
          .ad = optionalRecord<WidgetAd>(value, "ad"),
          .grantDialog = NMBGrantDialog::optionalFromJson(value)};
}

std::optional<TodayMovie> TodayMovie::decode(std::string_view bytes) {
  try {
    return fromJson(runtime::json::decode(bytes));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

runtime::Json TodayMovie::toJson() const {
  runtime::Json out = runtime::Json::object();
  out["comment"] = comment.toJson();
  out["today"] = today.toJson();
  out["subject"] = subject.toJson();
  putRecord(out, "ad", ad);
  if (grantDialog) out["grant_dialog"] = grantDialog->toJson();
  return out;
}

std::optional<std::string> TodayMovie::encode() const {
  try {
    return runtime::json::encode(toJson());
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<foundation::URL> TodayMovie::imageURL() const {
  if (auto poster = urlOf(comment.poster)) return poster;
  if (!subject.pic) return std::nullopt;
  if (auto large = urlOf(subject.pic->large)) return large;
  if (subject.pic->normal) return urlOf(subject.pic->normal);
  return std::nullopt;
}

}  // namespace selka::movie
