/*
 * Turns the api/ files into one flat list of entries and picks the best one for a request. Loading
 * keeps file-name order and then the order within each file, and matching relies on that order to
 * settle ties. A request is first reduced to text pairs, so its URL query and its parameters are
 * compared in the same way.
 */
#include "host/demo_host/request_fixtures.hpp"

#include <algorithm>

#include "host/demo_host/json_file.hpp"
#include "host/fixture_api_server/fixture_entry.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/uri.hpp"

namespace host {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

RequestFixture readEntry(const runtime::Json& entry, const std::string& source) {
  auto read = readFixtureEntry(entry, FixtureReplies::documents);
  RequestFixture fixture;
  fixture.source = source;
  fixture.method = std::move(read.method);
  fixture.path = std::move(read.path);
  fixture.query = std::move(read.query);
  fixture.isError = read.kind == FixtureEntry::Kind::error;
  fixture.body = std::move(read.document);
  return fixture;
}

// The request's pairs: its URL query, then its parameters.
Pairs requestPairs(const runtime::Uri& uri, const channels::Value& params) {
  Pairs pairs;
  for (const auto& [key, values] : uri.queryParametersAll()) {
    // A key repeated in the URL gives one pair for each value, so an entry can match any of them.
    for (const auto& value : values) pairs.emplace_back(key, value);
  }
  if (params.isMap()) {
    for (const auto& [key, value] : params.asMap()) {
      if (!key.isString()) continue;
      // Numbers become text here: a parameter 20 equals a query pair "20".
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
        // The index counts from zero, so the second entry of a file is reported as "entry 1".
        throw runtime::FormatException(file.string() + ": entry " + std::to_string(i) + ": " +
                                       e.message());
      }
    }
  }
  return fixtures;
}

// The result points into entries_, so it is valid only while this object lives unchanged.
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
  // Pairs compare by their first part, then the second: one query pair without a method (1, false)
  // beats a method alone (0, true).
  auto rank = [](const RequestFixture& f) {
    return std::pair<std::size_t, bool>(f.query.size(), f.method.has_value());
  };
  for (const auto& fixture : entries_) {
    if (fixture.path != path && fixture.path != decodedPath) continue;
    if (fixture.method && *fixture.method != upperMethod) continue;
    // An entry without query pairs passes for any request.
    const bool carriesAll = std::all_of(fixture.query.begin(), fixture.query.end(), [&](auto& q) {
      return std::find(pairs.begin(), pairs.end(), q) != pairs.end();
    });
    if (!carriesAll) continue;
    // Strictly greater, so the earlier entry stays on a tie.
    if (!best || rank(fixture) > rank(*best)) best = &fixture;
  }
  return best;
}

}  // namespace host
