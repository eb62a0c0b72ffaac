#pragma once

#include <gtest/gtest.h>
#include <openssl/sha.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <span>
#include <string>

#include "notification_service/app_group.hpp"
#include "platform/foundation/bundle.hpp"
#include "platform/foundation/dispatch_queue.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/runtime/hex.hpp"
#include "platform/runtime/percent_encoding.hpp"
#include "platform/runtime/testing/fake_loop.hpp"
#include "platform/runtime/testing/temp_dir.hpp"

namespace notification_service::testing {

// A folder that exists for one test.
using TempDir = runtime::testing::TempDir;

// The extension's world: an app-group root with the app's container provisioned, a home folder
// for the standard suite, a bundle with the given info, and a fake-clock main loop.
class ExtensionWorld : public ::testing::Test {
 protected:
  // Also runs between the cases of a table: every case starts from empty suites.
  void SetUp() override {
    std::filesystem::remove_all(groups_.path() / std::string(kAppGroupSuiteName));
    std::filesystem::remove_all(home_.path() / "Library");
    std::filesystem::create_directories(groups_.path() / std::string(kAppGroupSuiteName));
    foundation::FileManager::defaultManager().setAppGroupContainersRoot(groups_.path());
    foundation::FileManager::defaultManager().setHomeDirectory(home_.path());
    foundation::UserDefaults::resetStandardUserDefaults();
    setBundleInfo({});
  }
  void TearDown() override {
    foundation::FileManager::defaultManager().setAppGroupContainersRoot(std::nullopt);
    foundation::FileManager::defaultManager().setHomeDirectory(std::nullopt);
    foundation::UserDefaults::resetStandardUserDefaults();
    foundation::Bundle::setMainBundle(nullptr);
  }

  // Public, so table-driven cases can set the world up.
 public:
  void setBundleInfo(foundation::PropertyValue::Dictionary info) {
    foundation::Bundle::setMainBundle(
        std::make_shared<foundation::Bundle>(std::nullopt, std::move(info)));
  }
  std::shared_ptr<foundation::UserDefaults> appGroup() {
    return foundation::UserDefaults::initWithSuiteName(kAppGroupSuiteName);
  }
  void removeContainer() {
    std::filesystem::remove_all(groups_.path() / std::string(kAppGroupSuiteName));
  }

 protected:
  TempDir groups_;
  TempDir home_;
  runtime::testing::FakeLoop loop_;
  foundation::MainQueueBinding binding_{loop_.loop()};
};

// SHA-1 hex straight from OpenSSL, to check the check value independently.
inline std::string sha1Hex(const std::string& text) {
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  return runtime::hexEncode(std::span<const std::uint8_t>(digest, sizeof digest));
}

// Decodes an application/x-www-form-urlencoded text ("+" is a space); a key given twice fails.
inline std::optional<std::map<std::string, std::string>> parseForm(const std::string& text) {
  std::map<std::string, std::string> out;
  auto decode = [](std::string_view s) { return runtime::percentDecoded(s, true); };
  std::size_t start = 0;
  while (start <= text.size()) {
    const auto end = std::min(text.find('&', start), text.size());
    const std::string_view pair(text.data() + start, end - start);
    const auto eq = pair.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    auto key = decode(pair.substr(0, eq));
    auto value = decode(pair.substr(eq + 1));
    if (!key || !value || !out.emplace(*key, *value).second) return std::nullopt;
    start = end + 1;
  }
  return out;
}

}  // namespace notification_service::testing
