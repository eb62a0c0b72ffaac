#include "host/demo_host/demo_host.hpp"

#include <algorithm>
#include <fstream>

#include "host/demo_host/demo_history.hpp"
#include "platform/channels/json_value.hpp"
#include "platform/channels/standard_method_codec.hpp"
#include "platform/runtime/debug_print.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/uri.hpp"

namespace host {

using channels::MethodCall;
using channels::Value;

namespace {

// Larger files are no image of a demo; they are not read into memory. A camera's photo or a
// poster as a lossless PNG (30 MB and more) is well within it.
constexpr std::uintmax_t kMaxImageBytes = std::uintmax_t{64} << 20;

std::string argumentText(const Value& arguments, const char* key) {
  if (!arguments.isMap()) return "";
  const Value& v = arguments[key];
  return v.isString() ? v.asString() : "";
}

bool isSafeFileName(const std::string& name) {
  if (name.empty() || name.size() > 255 || name.front() == '.') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
  });
}

// The reply of a host-replies table as the channel carries it. What the channel cannot carry
// (lists and maps nested deeper than its codec allows) is refused here, naming the file and the
// method: the module would otherwise get no answer at all and say only that nobody implements
// the method.
Value carriedReply(const std::filesystem::path& file, const std::string& method,
                   const runtime::Json& json) {
  try {
    Value value = channels::valueFromJson(json);
    (void)channels::StandardMethodCodec().encodeSuccessEnvelope(value);
    return value;
  } catch (const runtime::Error& e) {
    throw runtime::FormatException(file.string() + ": the reply of \"" + method +
                                   "\" cannot be sent over the channel: " + e.toString());
  }
}

}  // namespace

DemoHost::DemoHost(TestHost& host, std::filesystem::path fixtures)
    : host_(host), fixtures_(std::move(fixtures)) {
  std::error_code error;
  if (!std::filesystem::is_directory(fixtures_, error)) {
    throw runtime::StateError("no fixture folder " + fixtures_.string());
  }
  std::vector<std::filesystem::path> replyFiles;
  if (std::filesystem::is_regular_file(fixtures_ / "host_replies.json", error)) {
    replyFiles.push_back(fixtures_ / "host_replies.json");
  }
  for (auto& file : jsonFilesIn(fixtures_ / "host_replies")) replyFiles.push_back(file);
  // Read everything first: a bad file leaves the host unscripted rather than half scripted.
  std::vector<std::pair<std::string, Value>> replies;
  // The history's answer as read: the history is made from it, not from its channel value.
  runtime::Json historyAnswer;
  for (const auto& file : replyFiles) {
    runtime::Json table = readJsonFile(file);
    if (!table.is_object()) throw runtime::FormatException(file.string() + ": not a JSON object");
    for (const auto& entry : table.items()) {
      // Named, not a structured binding: lambdas cannot capture those with every compiler.
      const std::string& method = entry.key();
      Value value = carriedReply(file, method, entry.value());
      if (method == "history.getItems") historyAnswer = std::move(entry.value());
      auto same = std::find_if(replies.begin(), replies.end(),
                               [&](const auto& r) { return r.first == method; });
      if (same != replies.end()) {
        same->second = std::move(value);
      } else {
        replies.emplace_back(method, std::move(value));
      }
    }
  }
  // A history in the answer of "history.getItems" is kept like the host's own: served a page at
  // a time and changed by the deletes.
  auto answer = [&](const char* method) {
    auto it = std::find_if(replies.begin(), replies.end(),
                           [&](const auto& r) { return r.first == method; });
    return it == replies.end() ? Value() : it->second;
  };
  if (auto history = DemoHistory::fromReply(std::move(historyAnswer))) {
    DemoHistory::install(host_, std::make_shared<DemoHistory>(std::move(*history)),
                         answer("history.deleteItems"), answer("history.deleteAll"));
  }
  // One script per method: it answers every call.
  for (auto& [method, value] : replies) {
    host_.reply(method, HostReply::success(std::move(value)));
  }
  host_.respond("doRequest", [this](const MethodCall& call) { return doRequest(call); });
  host_.respond("image.loadUrl", [this](const MethodCall& call) {
    const auto uri = runtime::Uri::tryParse(argumentText(call.arguments, "url"));
    const auto segments = uri ? uri->pathSegments() : std::vector<std::string>();
    return imageBytes(segments.empty() ? std::string() : segments.back());
  });
  host_.respond("image.loadLocalImage", [this](const MethodCall& call) {
    std::string name = argumentText(call.arguments, "imageName");
    if (!name.empty() && name.find('.') == std::string::npos) name += ".png";
    return imageBytes(name);
  });
  host_.setDefaultReply(HostReply::success());
}

const RequestFixtures& DemoHost::requests() const {
  if (requestsError_) std::rethrow_exception(requestsError_);
  if (!requests_) {
    try {
      requests_ = RequestFixtures::load(fixtures_ / "api");
    } catch (...) {
      requestsError_ = std::current_exception();
      throw;
    }
  }
  return *requests_;
}

void DemoHost::checkFixtures() const { (void)requests(); }

HostReply DemoHost::doRequest(const MethodCall& call) const {
  const Value& a = call.arguments;
  const Value params = a.isMap() ? a["params"] : Value();
  const RequestFixtures* fixtures = nullptr;
  try {
    fixtures = &requests();
  } catch (...) {
    // Said, not swallowed: the module sees a failed request, and checkFixtures() throws it.
    const std::string error = runtime::errorText(std::current_exception());
    runtime::debugPrint("Demo host: " + error);
    return HostReply::error("bad-fixture", error);
  }
  const RequestFixture* fixture =
      fixtures->match(argumentText(a, "method"), argumentText(a, "url"), params);
  if (!fixture) {
    return HostReply::success(Value::map(
        {{"error", R"({"msg":"not found","localized_message":"演示数据中没有这个请求"})"}}));
  }
  return HostReply::success(
      Value::map({{fixture->isError ? "error" : "data", runtime::json::encode(fixture->body)}}));
}

std::optional<std::filesystem::path> DemoHost::imageFile(const std::string& name) const {
  if (!isSafeFileName(name)) return std::nullopt;
  auto file = fixtures_ / "images" / name;
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  return file;
}

HostReply DemoHost::imageBytes(const std::string& name) const {
  // No image is a null reply, as the real host gives for an unknown icon.
  const auto file = imageFile(name);
  if (!file) return HostReply::success();
  std::error_code error;
  const auto size = std::filesystem::file_size(*file, error);
  if (error || size > kMaxImageBytes) {
    runtime::debugPrint("Demo host: images/" + name + " is not served: " +
                        (error ? "it cannot be read" : "it is larger than 64 MB"));
    return HostReply::success();
  }
  std::ifstream in(*file, std::ios::binary);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  // At once: a byte at a time, a poster of tens of megabytes takes seconds.
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!in) return HostReply::success();
  return HostReply::success(Value::bytes(std::move(bytes)));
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
  if (!a.isMap()) return a.isNull() ? call.method : call.method + " " + a.toString();
  if (call.method == "brakkenLogger")
    return "log " + text("event") + " " + a["attributes"].toString();
  if (call.method == "postException") return "crash " + text("type") + ": " + text("error");
  if (call.method == "doRequest") {
    std::string line = "request " + text("method") + " " + text("url");
    const Value& params = a["params"];
    if (params.isMap() && !params.asMap().empty()) line += " " + params.toString();
    return line;
  }
  return call.method + " " + a.toString();
}

}  // namespace host
