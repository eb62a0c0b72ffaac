/*
 * Loads API fixtures from a folder and picks the one that answers a request. Control runs from
 * load through parseEntries to parseEntry, which turns each checked JSON item into a ready reply.
 * At request time answer asks match for the best entry and copies its reply out. Both only read
 * the entries, whose stored order settles ties in match.
 */
#include "host/fixture_api_server/fixture_api.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "host/fixture_api_server/fixture_entry.hpp"
#include "platform/runtime/errors.hpp"

namespace host {
namespace {

// Folds ASCII letters only. The size check comes first because this form of std::equal would read
// past the end of a shorter b.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; };
           return lower(x) == lower(y);
         });
}

[[noreturn]] void fail(const std::string& where, const std::string& what) {
  throw runtime::FormatException(where + ": " + what);
}

FixtureApi::Entry parseEntry(const runtime::Json& item, const std::string& where) {
  FixtureEntry read;
  try {
    read = readFixtureEntry(item, FixtureReplies::documentsOverHttp);
  } catch (const runtime::Error& e) {
    // The reader knows neither file nor position, so its message gets the prefix here and leaves
    // as a FormatException, whichever runtime::Error it was.
    fail(where, e.message());
  }
  FixtureApi::Entry entry;
  entry.source = where;
  entry.method = std::move(read.method);
  entry.path = std::move(read.path);
  entry.query = std::move(read.query);
  entry.status = read.status.value_or(read.kind == FixtureEntry::Kind::error ? 400 : 200);
  if (read.kind == FixtureEntry::Kind::body) {
    entry.body = std::move(read.text);
    entry.contentType = "text/plain";
  } else {
    // The document is encoded anew, so the body does not keep the file's spacing; contentType
    // stays at its JSON default.
    entry.body = runtime::json::encode(read.document);
  }
  return entry;
}

}  // namespace

std::vector<FixtureApi::Entry> FixtureApi::parseEntries(std::string_view json,
                                                        const std::string& source) {
  runtime::Json document;
  try {
    document = runtime::json::decode(json);
  } catch (const std::exception& e) {
    fail(source, std::string("not JSON: ") + e.what());
  }
  if (!document.is_array()) fail(source, "must be a JSON array of entries");
  std::vector<Entry> entries;
  for (std::size_t i = 0; i < document.size(); ++i) {
    entries.push_back(parseEntry(document[i], source + " #" + std::to_string(i + 1)));
  }
  return entries;
}

FixtureApi FixtureApi::load(const std::filesystem::path& folder) {
  const auto api = folder / "api";
  std::vector<std::filesystem::path> files;
  std::error_code error;
  if (!std::filesystem::is_directory(api, error)) return FixtureApi();
  for (const auto& item : std::filesystem::directory_iterator(api, error)) {
    if (item.is_regular_file() && item.path().extension() == ".json") files.push_back(item.path());
  }
  // Directory iteration has no set order; sorting makes ties in match fall the same way on every
  // run.
  std::sort(files.begin(), files.end());
  std::vector<Entry> entries;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = "api/" + file.filename().string();
    // A failed open leaves `in` in a failed state, so one check after the copy is enough. An empty
    // file marks `text` as failed instead and goes on to the parser.
    if (!in) fail(source, "cannot be read");
    auto parsed = parseEntries(text.str(), source);
    entries.insert(entries.end(), parsed.begin(), parsed.end());
  }
  return FixtureApi(std::move(entries));
}

const FixtureApi::Entry* FixtureApi::match(
    std::string_view method, std::string_view path,
    const std::vector<std::pair<std::string, std::string>>& pairs) const {
  const Entry* best = nullptr;
  std::pair<std::size_t, bool> bestScore{0, false};
  for (const auto& entry : entries_) {
    if (entry.path != path) continue;
    if (entry.method && !equalsIgnoringCase(*entry.method, method)) continue;
    // Extra request pairs do no harm, and an entry without a query passes for any request.
    const bool all = std::all_of(entry.query.begin(), entry.query.end(), [&](const auto& want) {
      return std::find(pairs.begin(), pairs.end(), want) != pairs.end();
    });
    if (!all) continue;
    // Pairs compare by query count first, then by method: {2, false} beats {1, true}, which beats
    // {1, false}.
    const std::pair<std::size_t, bool> score{entry.query.size(), entry.method.has_value()};
    // The strict comparison keeps the earlier entry on a tie. The null test lets in an entry that
    // scores {0, false}, which is no greater than the starting score.
    if (best == nullptr || score > bestScore) {
      best = &entry;
      bestScore = score;
    }
  }
  return best;
}

FixtureApi::Reply FixtureApi::answer(
    std::string_view method, std::string_view path,
    const std::vector<std::pair<std::string, std::string>>& pairs) const {
  if (const Entry* entry = match(method, path, pairs)) {
    return Reply{entry->status, entry->body, entry->contentType, entry->source};
  }
  runtime::Json notFound = {
      {"code", 404}, {"msg", "not found"}, {"localized_message", "请求的内容不存在"}};
  return Reply{404, runtime::json::encode(notFound), "application/json", std::nullopt};
}

}  // namespace host
