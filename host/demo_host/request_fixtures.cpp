#include "host/demo_host/request_fixtures.hpp"

#include <algorithm>

#include "host/demo_host/json_file.hpp"
#include "platform/channels/json_value.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/json_reads.hpp"
#include "platform/runtime/uri.hpp"

namespace host {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// A query value as the request's values are compared: texts as they are, numbers and flags in
// their text form.
std::string fixtureValueText(const runtime::Json& value, const std::string& what) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number() || value.is_boolean()) return channels::valueFromJson(value).toString();
  throw runtime::TypeError(what + " must be a text, a number or a flag");
}

RequestFixture readEntry(const runtime::Json& entry, const std::string& source) {
  namespace json = runtime::json;
  RequestFixture fixture;
  fixture.source = source;
  json::asObject(entry, "the entry");
  for (const auto& [key, value] : entry.items()) {
    if (key != "method" && key != "path" && key != "query" && key != "data" && key != "error") {
      throw runtime::FormatException("unknown key \"" + key + "\"");
    }
  }
  fixture.method = json::optionalText(entry, "method");
  if (fixture.method) {
    std::transform(fixture.method->begin(), fixture.method->end(), fixture.method->begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  }
  fixture.path = json::requiredText(entry, "path");
  if (fixture.path.empty() || fixture.path.front() != '/') {
    throw runtime::FormatException("\"path\" must start with \"/\"");
  }
  if (const runtime::Json* query = json::optionalObject(entry, "query")) {
    for (const auto& [key, value] : query->items()) {
      fixture.query.emplace_back(key, fixtureValueText(value, "query \"" + key + "\""));
    }
  }
  const bool hasData = entry.contains("data");
  const bool hasError = entry.contains("error");
  if (hasData == hasError) throw runtime::FormatException("needs either \"data\" or \"error\"");
  fixture.isError = hasError;
  fixture.body = hasError ? entry["error"] : entry["data"];
  return fixture;
}

// The request's pairs: its URL query, then its parameters.
Pairs requestPairs(const runtime::Uri& uri, const channels::Value& params) {
  Pairs pairs;
  for (const auto& [key, values] : uri.queryParametersAll()) {
    for (const auto& value : values) pairs.emplace_back(key, value);
  }
  if (params.isMap()) {
    for (const auto& [key, value] : params.asMap()) {
      if (!key.isString()) continue;
      pairs.emplace_back(key.asString(), value.isString() ? value.asString() : value.toString());
    }
  }
  return pairs;
}

}  // namespace

RequestFixtures RequestFixtures::load(const std::filesystem::path& apiFolder) {
  RequestFixtures fixtures;
  for (const auto& file : jsonFilesIn(apiFolder)) {
    const runtime::Json list = readJsonFile(file);
    const std::string name = "api/" + file.filename().string();
    if (!list.is_array()) throw runtime::FormatException(file.string() + ": not a JSON array");
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string source = name + "[" + std::to_string(i) + "]";
      try {
        fixtures.entries_.push_back(readEntry(list[i], source));
      } catch (const runtime::Error& e) {
        throw runtime::FormatException(file.string() + ": entry " + std::to_string(i) + ": " +
                                       e.message());
      }
    }
  }
  return fixtures;
}

const RequestFixture* RequestFixtures::match(const std::string& method, const std::string& url,
                                             const channels::Value& params) const {
  const auto uri = runtime::Uri::tryParse(url);
  if (!uri) return nullptr;
  const std::string& path = uri->path();
  const std::string decodedPath = runtime::Uri::decodeComponent(path);
  std::string upperMethod = method;
  std::transform(upperMethod.begin(), upperMethod.end(), upperMethod.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  const Pairs pairs = requestPairs(*uri, params);

  const RequestFixture* best = nullptr;
  auto rank = [](const RequestFixture& f) {
    return std::pair<std::size_t, bool>(f.query.size(), f.method.has_value());
  };
  for (const auto& fixture : entries_) {
    if (fixture.path != path && fixture.path != decodedPath) continue;
    if (fixture.method && *fixture.method != upperMethod) continue;
    const bool carriesAll = std::all_of(fixture.query.begin(), fixture.query.end(), [&](auto& q) {
      return std::find(pairs.begin(), pairs.end(), q) != pairs.end();
    });
    if (!carriesAll) continue;
    if (!best || rank(fixture) > rank(*best)) best = &fixture;
  }
  return best;
}

}  // namespace host
