#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/json.hpp"

namespace host {

// One entry of the API fixture layout (<folder>/api/*.json, each a JSON array of entries), read
// the same way by every program that serves it (the demo host's requests, the loopback API
// stand-in of the extension runners):
//   {"method": "GET", "path": "/api/v2/widget/hitmap", "query": {"start": "20"}, "data": ...}
// - "path" (required): the exact path of the request URL, starting with "/".
// - "method" (optional): absent answers any method; kept in upper case.
// - "query" (optional): pairs that must all be among the request's pairs, values texts,
//   numbers or flags (compared as text).
// - "data" or "error": the reply's JSON document.
// Where the program answers over HTTP, also "status" (200-599; 200 for data, 400 for an error
// by default) and "body" (instead of "data"/"error": a text sent as it is).
// Any other key is refused, so a misspelt key ("stauts", "qeury") is an error, not an entry that
// silently answers otherwise.
struct FixtureEntry {
  enum class Kind { data, error, body };

  std::optional<std::string> method;
  std::string path;
  std::vector<std::pair<std::string, std::string>> query;
  Kind kind = Kind::data;
  // The "data" or "error" document.
  runtime::Json document;
  // The "body" text.
  std::string text;
  // None: the default of the kind.
  std::optional<int> status;
};

// Which keys beyond the common ones the program reads.
enum class FixtureReplies {
  documents,          // "data" or "error"
  documentsOverHttp,  // and "status", "body"
};

// Reads one entry. Throws runtime::FormatException (or runtime::TypeError for a value of the
// wrong kind) saying what is wrong; the caller adds the file and the entry.
FixtureEntry readFixtureEntry(const runtime::Json& entry, FixtureReplies replies);

}  // namespace host
