#pragma once

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/demo_host/json_file.hpp"
#include "host/demo_host/request_fixtures.hpp"
#include "host/test_host/test_host.hpp"

namespace host {

// The host application of the demo: answers the module from a fixture folder and keeps a
// readable log of what it was asked (toasts, log events, crash reports, navigation, requests).
//
// The folder (README.md, "Demo host fixtures", has the whole layout):
//   host_replies.json, host_replies/*.json  {"method": reply value, ...} for host calls other
//                      than requests; merged in that order, file names sorted, a later file wins
//   api/*.json         "doRequest" answers: arrays of {"method"?, "path", "query"?, "data" |
//                      "error"} (RequestFixtures)
//   images/<file>      bytes for "image.loadUrl" (the URL's last path segment) and
//                      "image.loadLocalImage" (the name, ".png" added without an extension)
// The host replies are read when the host is made, the api/ files at the first request (a
// start that asks for none never pays for them). A bad file is a runtime::FormatException that
// names it: from the constructor for a host reply; for api/, the first request gets an error
// reply that says so, and checkFixtures() throws it.
class DemoHost {
 public:
  DemoHost(TestHost& host, std::filesystem::path fixtures = NIMBO_FIXTURES_DIR);

  // One line per host call, in order: "toast.info 已删除", "log page_flow {uri: ...}", ...
  std::vector<std::string> journal() const;
  static std::string describe(const channels::MethodCall& call);

  // Reads the files not read yet (api/, when no request came); throws the FormatException of a
  // bad one, the one the requests were answered with included.
  void checkFixtures() const;

  // The file of images/ for an image name, when the name is safe and the file exists: a name of
  // letters, digits, "-", "_" and ".", not starting with ".", so it never leaves the folder.
  std::optional<std::filesystem::path> imageFile(const std::string& name) const;

 private:
  HostReply doRequest(const channels::MethodCall& call) const;
  HostReply imageBytes(const std::string& name) const;
  // The api/ files, read on first use; throws what reading them threw, every time.
  const RequestFixtures& requests() const;

  TestHost& host_;
  std::filesystem::path fixtures_;
  mutable std::optional<RequestFixtures> requests_;
  mutable std::exception_ptr requestsError_;
};

}  // namespace host
