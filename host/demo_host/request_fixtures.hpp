#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/channels/value.hpp"
#include "platform/runtime/json.hpp"

namespace host {

// One answer of the demo host to "doRequest", read from a file of api/.
struct RequestFixture {
  std::optional<std::string> method;                       // none: any method
  std::string path;                                        // the URL's path, exactly
  std::vector<std::pair<std::string, std::string>> query;  // pairs the request must carry
  bool isError = false;
  runtime::Json body;  // "data" or "error"
  std::string source;  // "api/demo.json[3]", for messages
};

// The request fixtures of a folder: every api/*.json, in file-name order, each a JSON array of
// {"method"?, "path", "query"?, "data" | "error"}. A file that does not read is a
// runtime::FormatException naming the file and the entry.
class RequestFixtures {
 public:
  RequestFixtures() = default;
  static RequestFixtures load(const std::filesystem::path& apiFolder);

  // The entry for a request: its path equal, its method equal or absent, and each of its query
  // pairs among the request's pairs (the URL's query and the "params" map together, values
  // compared as text). The most query pairs wins, then a method over none, then the first.
  const RequestFixture* match(const std::string& method, const std::string& url,
                              const channels::Value& params) const;

  const std::vector<RequestFixture>& entries() const { return entries_; }

 private:
  std::vector<RequestFixture> entries_;
};

}  // namespace host
