#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "host/test_host/test_host.hpp"
#include "platform/runtime/json.hpp"

namespace host {

// The host application of the demo: answers the module from fixture files and keeps a readable
// log of what it was asked (toasts, log events, crash reports, navigation, requests).
//
// Fixtures (a folder):
//   host_replies.json  {"method": reply value, ...}: fixed answers by method name
//   api/<path>.json    the "data" of a "doRequest" for the URL path <path>, every character
//                      but letters, digits, "-" and "_" written as "_"
class DemoHost {
 public:
  DemoHost(TestHost& host, std::filesystem::path fixtures = NIMBO_FIXTURES_DIR);

  // One line per host call, in order: "toast.info 已删除", "log page_flow {uri: ...}", ...
  std::vector<std::string> journal() const;
  static std::string describe(const channels::MethodCall& call);

 private:
  HostReply doRequest(const channels::MethodCall& call);

  TestHost& host_;
  std::filesystem::path fixtures_;
};

// Reads a JSON file; a missing or bad file is an error that names it.
runtime::Json readJsonFile(const std::filesystem::path& path);

}  // namespace host
