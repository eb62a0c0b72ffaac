#include "host/demo_host/demo_host.hpp"

#include <fstream>
#include <sstream>

#include "platform/channels/json_value.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/uri.hpp"

namespace host {

using channels::MethodCall;
using channels::Value;

runtime::Json readJsonFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw runtime::StateError("cannot read " + path.string());
  std::stringstream text;
  text << in.rdbuf();
  try {
    return runtime::json::decode(text.str());
  } catch (const runtime::Error& e) {
    throw runtime::FormatException(path.string() + ": " + e.toString());
  }
}

DemoHost::DemoHost(TestHost& host, std::filesystem::path fixtures)
    : host_(host), fixtures_(std::move(fixtures)) {
  const auto replies = fixtures_ / "host_replies.json";
  if (std::filesystem::exists(replies)) {
    const runtime::Json table = readJsonFile(replies);
    for (const auto& [method, value] : table.items()) {
      host_.replyValue(method, channels::valueFromJson(value));
    }
  }
  host_.respond("doRequest", [this](const MethodCall& call) { return doRequest(call); });
  host_.setDefaultReply(HostReply::success());
}

HostReply DemoHost::doRequest(const MethodCall& call) {
  const std::string url = call.arguments["url"].isString() ? call.arguments["url"].asString() : "";
  auto uri = runtime::Uri::tryParse(url);
  std::string name = uri ? uri->path() : std::string();
  // The path names a fixture file: never let it leave the api folder.
  for (char& c : name) {
    const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_';
    if (!safe) c = '_';
  }
  const auto file = fixtures_ / "api" / (name + ".json");
  if (name.empty() || !std::filesystem::exists(file)) {
    return HostReply::success(Value::map(
        {{"error", R"({"msg":"not found","localized_message":"演示数据中没有这个请求"})"}}));
  }
  return HostReply::success(Value::map({{"data", runtime::json::encode(readJsonFile(file))}}));
}

std::vector<std::string> DemoHost::journal() const {
  std::vector<std::string> lines;
  for (const auto& c : host_.calls()) lines.push_back(describe(c.call));
  return lines;
}

std::string DemoHost::describe(const MethodCall& call) {
  const Value& a = call.arguments;
  auto text = [&](const char* key) {
    return a[key].isString() ? a[key].asString() : a[key].toString();
  };
  if (call.method.rfind("toast.", 0) == 0 && a.isMap()) return call.method + " " + text("message");
  if (call.method == "brakkenLogger")
    return "log " + text("event") + " " + a["attributes"].toString();
  if (call.method == "postException") return "crash " + text("type") + ": " + text("error");
  if (call.method == "doRequest") return "request " + text("method") + " " + text("url");
  if (a.isNull()) return call.method;
  return call.method + " " + a.toString();
}

}  // namespace host
