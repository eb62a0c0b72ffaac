/*
 * Gives the extension's tests a controlled process and independent reference values.
 * ExtensionWorld points the process-wide file manager, user defaults, main bundle and time zone at
 * temporary folders and fixed values before each test, and clears them afterwards. The two free
 * functions work out unmasked key material and a Base64 HMAC-SHA1 with OpenSSL, for tests to
 * compare results against.
 */
#pragma once

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "NMBSelkaWidgetExtension/request/app_group.hpp"
#include "config/build_settings.hpp"
#include "platform/foundation/bundle.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/testing/main_queue_loop.hpp"
#include "platform/foundation/time_zone.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/runtime/hex.hpp"
#include "platform/runtime/testing/temp_dir.hpp"

namespace selka::testing {

using TempDir = runtime::testing::TempDir;

// The extension's world: an app-group root with the app's container, a home folder, a bundle
// with the given info, a fixed time zone and a fake-clock main loop.
class ExtensionWorld : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override {
    // These settings belong to the process, while the folders go with the fixture. Clearing them
    // here, before the members are destroyed, keeps a later test from being pointed at a deleted
    // folder.
    foundation::FileManager::defaultManager().setAppGroupContainersRoot(std::nullopt);
    foundation::FileManager::defaultManager().setHomeDirectory(std::nullopt);
    foundation::UserDefaults::resetStandardUserDefaults();
    foundation::Bundle::setMainBundle(nullptr);
    foundation::TimeZone::setDefaultIdentifier(std::nullopt);
  }

 public:
  // Also between the cases of a table: every case starts from empty suites.
  void reset() {
    // Only the app group's container is emptied. Files a case wrote under home_ stay until the
    // fixture is destroyed.
    std::filesystem::remove_all(groups_.path() / std::string(kAppGroupSuiteName));
    std::filesystem::create_directories(groups_.path() / std::string(kAppGroupSuiteName));
    foundation::FileManager::defaultManager().setAppGroupContainersRoot(groups_.path());
    foundation::FileManager::defaultManager().setHomeDirectory(home_.path());
    foundation::UserDefaults::resetStandardUserDefaults();
    foundation::TimeZone::setDefaultIdentifier("Asia/Shanghai");
    // This drops any info set earlier, so a case that needs its own must call setBundleInfo()
    // after reset().
    setBundleInfo({});
  }
  void setBundleInfo(foundation::PropertyValue::Dictionary info) {
    // Installs a whole new bundle: the given info replaces the previous one and is not merged with
    // it.
    foundation::Bundle::setMainBundle(
        std::make_shared<foundation::Bundle>(std::nullopt, std::move(info)));
  }
  std::shared_ptr<foundation::UserDefaults> appGroup() {
    return foundation::UserDefaults::initWithSuiteName(kAppGroupSuiteName);
  }
  void removeContainer() {
    // The containers root stays set, so code under test meets a known root whose container folder
    // is missing. reset() creates the folder again.
    std::filesystem::remove_all(groups_.path() / std::string(kAppGroupSuiteName));
  }
  const std::filesystem::path& groupsRoot() const { return groups_.path(); }

 protected:
  TempDir groups_;
  TempDir home_;
  foundation::testing::MainQueueLoop main_;
};

// The build's key material, unmasked here from the settings with OpenSSL alone, so a test does
// not trust the code it checks.
inline std::string unmaskIndependently(std::string_view maskedHex) {
  const auto masked = runtime::hexDecode(maskedHex).value();
  unsigned char digest[SHA_DIGEST_LENGTH];
  const std::string name(settings::kKeyName);
  SHA1(reinterpret_cast<const unsigned char*>(name.data()), name.size(), digest);
  std::string out;
  for (std::size_t i = 0; i < masked.size(); ++i) {
    // The mask is the 20-byte SHA-1 of the key name. It does not wrap around: bytes 0 to 19 use
    // their own digest byte and later ones all use the last, so byte 25 is XORed with digest[19].
    out.push_back(static_cast<char>(masked[i] ^ digest[std::min<std::size_t>(i, 19)]));
  }
  return out;
}

inline std::string base64HmacSha1(const std::string& key, const std::string& text) {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()),
       reinterpret_cast<const unsigned char*>(text.data()), text.size(), mac, &length);
  // Base64 takes 4 characters for every 3 bytes begun, and EVP_EncodeBlock also writes a closing
  // NUL. The 20 bytes of a SHA-1 MAC need 4 * 7 + 1 = 29, and the resize below cuts the NUL off,
  // leaving 28.
  std::string out(4 * ((length + 2) / 3) + 1, '\0');
  const int written =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), mac, static_cast<int>(length));
  out.resize(static_cast<std::size_t>(written));
  return out;
}

}  // namespace selka::testing
