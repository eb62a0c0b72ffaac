// notification-service: runs the notification service extension on one push payload the way the
// system does, and prints the delivery request it sent (with the key, the token and the check
// value hidden), what came back, and the process's peak memory.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "config/build_settings.hpp"
#include "host/notification_service_runner/recording_transport.hpp"
#include "host/selka_widget/process_memory.hpp"
#include "notification_service/app_group.hpp"
#include "notification_service/notification_service.hpp"
#include "notification_service/tav_settings.hpp"
#include "platform/foundation/bundle.hpp"
#include "platform/foundation/curl_transport.hpp"
#include "platform/foundation/dispatch_queue.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/network_settings.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/event_loop.hpp"
#include "platform/runtime/hex.hpp"
#include "platform/runtime/json.hpp"

namespace {

// The platform allows a notification service extension about this much memory.
constexpr double kExtensionMemoryLimitMB = 24.0;
// Passed to the file read as its limit, 65536 bytes, so a bigger payload is turned down before any
// JSON is decoded.
constexpr std::size_t kMaxPayloadSize = 64 * 1024;
// Exit status of a strict run that had problems.
constexpr int kProblemsStatus = 4;

// Returns the status so that main can end with `return fail(...)`; 2 keeps these failures apart
// from the 4 of a strict run.
int fail(const std::string& message) {
  std::cerr << "notification-service: " << message << "\n";
  return 2;
}

// Names are matched exactly; a new secret field must be added here or shownPairs prints its value.
bool isSecret(std::string_view key) {
  return key == "apikey" || key == "appkey" || key == "device_token" || key == "ck";
}

// "key=value" pairs with the values of secret keys replaced by their length.
std::vector<std::string> shownPairs(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // Pieces are left percent-encoded, so the hidden length is that of the encoded value:
  // "ck=a%20b&x=1" gives "ck=<hidden, 5 characters>" and "x=1". Empty text gives no pieces at all,
  // which makes printRequest count 0 fields for a request without a body.
  while (start <= text.size() && !text.empty()) {
    const auto end = std::min(text.find('&', start), text.size());
    const std::string_view pair = text.substr(start, end - start);
    // Without an '=' eq is npos, so substr takes the whole piece as the key and the value is
    // empty; the piece is then printed as it stands.
    const auto eq = pair.find('=');
    const std::string_view key = pair.substr(0, eq);
    const std::string_view value = eq == std::string_view::npos ? "" : pair.substr(eq + 1);
    if (isSecret(key) && !value.empty()) {
      out.push_back(std::string(key) + "=<hidden, " + std::to_string(value.size()) +
                    " characters>");
    } else {
      out.emplace_back(pair);
    }
    start = end + 1;
  }
  return out;
}

void printRequest(const foundation::URLRequest& request) {
  const auto& url = request.url();
  std::string shownURL = url.scheme() + "://" + url.host() + url.path();
  if (const auto query = url.query()) {
    std::string joined;
    for (const auto& p : shownPairs(*query)) joined += (joined.empty() ? "" : "&") + p;
    shownURL += "?" + joined;
  }
  std::cout << "delivery request:\n  " << request.httpMethod() << " " << shownURL << "\n";
  for (const auto& [name, value] : request.allHTTPHeaderFields()) {
    std::cout << "  " << name << ": " << value << "\n";
  }
  std::cout << "  time-out: " << request.timeoutInterval() << " s\n";
  const auto pairs = shownPairs(request.httpBody().value_or(""));
  std::cout << "  body (" << pairs.size() << " form fields):\n";
  for (const auto& p : pairs) std::cout << "    " << p << "\n";
}

}  // namespace

// The surroundings of the extension are set up before didReceive: event loop, group container,
// main bundle, device token, network settings and transport. The loop runs next, and the records
// and memory figures are read after it returns. Set-up failures return 2.
int main(int argc, char** argv) {
  CLI::App app{"Runs the notification service extension on one push payload, as the system does."};
  std::string payloadFile;
  std::string groupRoot;
  std::string deviceToken;
  std::string bundleDir;
  std::string shortVersion;
  std::string caFile;
  int connectPort = 0;
  bool strict = false;
  app.add_option("--payload", payloadFile, "The push payload: a JSON object")
      ->required()
      ->check(CLI::ExistingFile);
  app.add_option("--app-group-root", groupRoot,
                 "Folder of the app-group containers (the app's container is made in it)")
      ->required();
  app.add_option("--device-token", deviceToken,
                 "Hex device token to store first, as the host application does");
  auto* bundleOption =
      app.add_option("--bundle", bundleDir, "The extension's bundle folder (Info.json)")
          ->check(CLI::ExistingDirectory);
  // Excludes --bundle because both would replace the main bundle; with neither, it is left alone.
  app.add_option("--short-version", shortVersion, "CFBundleShortVersionString of the extension")
      ->excludes(bundleOption);
  app.add_option("--ca-file", caFile, "PEM file of the certificate authorities to trust")
      ->check(CLI::ExistingFile);
  app.add_option("--connect-to", connectPort,
                 "Send the logging host's connections to 127.0.0.1:PORT (a loopback logging host)")
      ->check(CLI::Range(1, 65535));
  app.add_flag("--strict", strict,
               "exit with status 4 when the process wrote more memory than the system allows");
  CLI11_PARSE(app, argc, argv);

  const auto payloadBytes =
      foundation::FileManager::defaultManager().contentsAtPath(payloadFile, kMaxPayloadSize);
  if (!payloadBytes) return fail("cannot read the payload (or it is larger than 64 KB)");
  std::shared_ptr<foundation::UNNotificationContent> content;
  // Both the decoding and the conversion to content are covered: a runtime::Error from either ends
  // the run with status 2 before any service is made.
  try {
    const auto payload = runtime::json::decode(std::string_view(
        reinterpret_cast<const char*>(payloadBytes->data()), payloadBytes->size()));
    content = foundation::UNNotificationContent::fromRemoteNotificationPayload(payload);
  } catch (const runtime::Error& e) {
    return fail("the payload is not usable: " + e.toString());
  }

  // Locals are destroyed in reverse, so the scope and the main-queue binding go before the loop
  // they refer to; keep this order.
  runtime::EventLoop loop;
  runtime::EventLoop::Scope scope(loop);
  foundation::MainQueueBinding mainQueue(loop);

  // Provision the app's group container, as installing the app does.
  std::error_code ec;
  // A container left by an earlier run is no error. The folder made is
  // groupRoot/kAppGroupSuiteName, while setAppGroupContainersRoot gets its parent, groupRoot.
  std::filesystem::create_directories(
      std::filesystem::path(groupRoot) / std::string(notification_service::kAppGroupSuiteName), ec);
  if (ec) return fail("cannot make the app-group container: " + ec.message());
  foundation::FileManager::defaultManager().setAppGroupContainersRoot(
      std::filesystem::path(groupRoot));

  if (!bundleDir.empty()) {
    auto bundle = foundation::Bundle::bundleWithPath(bundleDir);
    if (!bundle) return fail("the bundle's Info.json is not a JSON object of property values");
    foundation::Bundle::setMainBundle(bundle);
  } else if (!shortVersion.empty()) {
    foundation::Bundle::setMainBundle(std::make_shared<foundation::Bundle>(
        std::nullopt,
        foundation::PropertyValue::Dictionary{
            {"CFBundleShortVersionString", foundation::PropertyValue(shortVersion)}}));
  }

  if (!deviceToken.empty()) {
    // Two hex digits make a byte, so "a1b2" stores the bytes a1 and b2.
    const auto token = runtime::hexDecode(deviceToken);
    if (!token) return fail("--device-token must be hex digits, two a byte");
    notification_service::TAVSettings::sharedInstance().setDeviceToken(*token);
  }

  try {
    // Network settings apply to URL sessions made afterwards, so they have to be in place before
    // the service runs.
    if (!caFile.empty()) foundation::NetworkSettings::setCAFile(std::filesystem::path(caFile));
    if (connectPort != 0) {
      foundation::NetworkSettings::addConnectTo(
          {std::string(settings::kLogHost), 443, "127.0.0.1", connectPort});
    }
  } catch (const runtime::Error& e) {
    return fail(e.toString());
  }
  // Wraps the shared curl transport and becomes the default before the service is made; the
  // pointer is kept to read the records later.
  auto recorder = std::make_shared<host::RecordingTransport>(foundation::CurlTransport::shared());
  foundation::URLTransport::setDefaultTransport(recorder);

  // Declared before the service, so the variable the content handler writes to by reference
  // outlives it.
  std::shared_ptr<const foundation::UNNotificationContent> shown;
  notification_service::NotificationService service;
  service.didReceive(
      foundation::UNNotificationRequest("runner-1", content),
      [&](std::shared_ptr<const foundation::UNNotificationContent> c) { shown = std::move(c); });
  // Looked at before the loop runs, so this reports what didReceive handed back during the call
  // itself.
  if (!shown) {
    std::cout << "content handed back: none\n";
  } else {
    std::cout << "content handed back: "
              << (shown->fields() == content->fields() ? "unchanged" : "changed") << " (title \""
              << shown->title() << "\", body \"" << shown->body() << "\")" << std::endl;
  }

  // Like the system, keep the process while the report's transfer runs.
  loop.run();

  const auto records = recorder->records();
  if (records.empty()) std::cout << "delivery request: none sent\n";
  for (const auto& record : records) {
    printRequest(record.request);
    // No result means the completion has not run; an error is tested before the response, so a
    // failed transfer is shown as failed.
    if (!record.result) {
      std::cout << "reply: none yet\n";
    } else if (record.result->error) {
      std::cout << "reply: transfer failed: " << record.result->error->toString() << "\n";
    } else if (record.result->response) {
      std::cout << "reply: status " << record.result->response->statusCode() << ", "
                << record.result->data.size() << " bytes (ignored by the extension)\n";
    }
  }
  // Read after the loop, so the peak takes in the transfer too; the same figure is printed and
  // held against the limit.
  const double written = host::peakDirtyEstimateMB();
  char line[200];
  std::snprintf(line, sizeof line,
                "peak memory: %.1f MB resident (VmHWM), about %.1f MB of it written by the process "
                "(the platform allows an extension about %.0f MB)",
                host::peakResidentMB(), written, kExtensionMemoryLimitMB);
  std::cout << line << "\n";
  std::snprintf(line, sizeof line,
                "private memory: %.1f MB (dirty pages; the goal is at most 8 MB)",
                host::privateDirtyMB());
  std::cout << line << "\n";
  std::cout << "== problems\n";
  const auto past =
      host::memoryPastCeiling(written, kExtensionMemoryLimitMB, "a notification service extension");
  if (past) std::cout << "  process: " << *past << "\n";
  std::cout.flush();
  foundation::URLTransport::setDefaultTransport(nullptr);
  // Only the memory ceiling can give status 4; a missing or failed delivery request still ends
  // with 0, and so does passing the 8 MB goal.
  return strict && past ? kProblemsStatus : 0;
}
