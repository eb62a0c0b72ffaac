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
// Layout (shared with the demo host, read by readFixtureEntry): <folder>/api/*.json, read in
// file-name order, each a JSON array of entries, with "status" and "body" besides the common
// keys (see fixture_entry.hpp); an unknown key is an error.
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
