#include "NMBSelkaWidgetExtension/podcast/audio_item.hpp"

#include "NMBSelkaWidgetExtension/podcast/podcast_links.hpp"
#include "NMBSelkaWidgetExtension/util/url_appending_query_items.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/json_reads.hpp"

namespace selka {
namespace {

foundation::URL urlFrom(const runtime::Json& value, std::string_view key) {
  const std::string& text = runtime::json::asText(value, key);
  auto url = text.empty() ? std::nullopt : foundation::URL::URLWithString(text);
  if (!url) throw runtime::FormatException("\"" + std::string(key) + "\" is not a URL");
  return *std::move(url);
}

const runtime::Json& requiredField(const runtime::Json& object, std::string_view key) {
  const auto* value = runtime::json::field(object, key);
  if (!value) throw runtime::FormatException("\"" + std::string(key) + "\" is missing");
  return *value;
}

}  // namespace

AudioItem AudioItem::fromJson(const runtime::Json& value) {
  namespace json = runtime::json;
  json::asObject(value, "a podcast item");
  AudioItem item{
      .id = json::requiredText(value, "id"),
      .title = json::requiredText(value, "title"),
      .info = json::optionalText(value, "info"),
      .duration = json::requiredReal(value, "duration"),
      .url = urlFrom(requiredField(value, "url"), "url"),
      .coverURL = urlFrom(requiredField(value, "coverURL"), "coverURL"),
      .lastPlayedPos = json::requiredReal(value, "lastPlayedPos"),
  };
  if (const auto* tap = json::field(value, "coverTapURL"))
    item.coverTapURL = urlFrom(*tap, "coverTapURL");
  if (const auto* scheme = json::field(value, "colorScheme")) {
    item.colorScheme = CollectionColorScheme::fromJson(*scheme);
  }
  return item;
}

std::vector<AudioItem> AudioItem::listFromJson(const runtime::Json& value) {
  std::vector<AudioItem> items;
  for (const auto& item : runtime::json::asList(value, "the podcast playlist")) {
    items.push_back(fromJson(item));
  }
  return items;
}

runtime::Json AudioItem::toJson() const {
  runtime::Json out = runtime::Json::object();
  out["id"] = id;
  out["title"] = title;
  if (info) out["info"] = *info;
  out["duration"] = duration;
  out["url"] = url.absoluteString();
  out["coverURL"] = coverURL.absoluteString();
  out["lastPlayedPos"] = lastPlayedPos;
  if (coverTapURL) out["coverTapURL"] = coverTapURL->absoluteString();
  if (colorScheme) out["colorScheme"] = colorScheme->toJson();
  return out;
}

foundation::URL AudioItem::tapURL() const {
  const foundation::URL base = coverTapURL.value_or(podcastAppLink(""));
  // A link that cannot take the item stays as it is: every row keeps a link.
  return appendingQueryItems(base, {std::string(kPodcastSourceItem)}).value_or(base);
}

}  // namespace selka
