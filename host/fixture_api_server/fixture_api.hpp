#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/json.hpp"

namespace host {

// API fixtures: the answers of a stand-in API host, read from a folder.
//
// Layout (shared with the demo host): <folder>/api/*.json, read in file-name order, each a JSON
// array of entries:
//   {"method": "GET", "path": "/api/v2/widget/hitmap", "query": {"start": "20"}, "data": ...}
//   {"path": "/api/v2/topic/post", "error": {"code": 1, "msg": "..."}, "status": 403}
// - "path" (required): the exact path of the request URL.
// - "method" (optional): absent answers any method; compared without regard to case.
// - "query" (optional): pairs that must all be among the request's pairs (its URL query and
//   its form or multipart body together), values compared as text.
// - "data" or "error": the reply's JSON document; "status" (optional) its HTTP status (200 for
//   data, 400 for an error by default).
// - "body" (instead of "data"/"error"): a text sent as it is ("text/plain"), for replies that
//   are not JSON.
// The entry that matches with the most query pairs wins, a method-specific one over a
// method-less one, and among equals the first in file-name order. No match: 404.
class FixtureApi {
 public:
  struct Entry {
    std::optional<std::string> method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> query;
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    // "api/beans.json #2", for the log.
    std::string source;
  };

  struct Reply {
    int status = 404;
    std::string body;
    std::string contentType = "application/json";
    // The entry that answered; none for the not-found reply.
    std::optional<std::string> source;
  };

  FixtureApi() = default;
  explicit FixtureApi(std::vector<Entry> entries) : entries_(std::move(entries)) {}

  // Reads <folder>/api/*.json. A folder without "api" gives no entries. Throws
  // runtime::FormatException naming the file and entry when one does not follow the layout.
  static FixtureApi load(const std::filesystem::path& folder);
  // One file's entries; `source` names it in messages. Throws as load().
  static std::vector<Entry> parseEntries(std::string_view json, const std::string& source);

  const std::vector<Entry>& entries() const { return entries_; }
  const Entry* match(std::string_view method, std::string_view path,
                     const std::vector<std::pair<std::string, std::string>>& pairs) const;
  Reply answer(std::string_view method, std::string_view path,
               const std::vector<std::pair<std::string, std::string>>& pairs) const;

 private:
  std::vector<Entry> entries_;
};

}  // namespace host
