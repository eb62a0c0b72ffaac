// The notification service's settings as the host application left them: its launch and review
// flags, the last version and the device token, each of any kind (a text where a flag belongs, a
// list where the token belongs ...), and a bundle version of any text. Made from them, the
// settings answer every question with the default where the stored value is of another kind,
// and never crash. The suites are opened once and rewritten for each input.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz/foundation/fuzzed_settings.hpp"
#include "fuzz/fuzz_support.hpp"
#include "fuzz/short_quarantine.hpp"
#include "notification_service/app_group.hpp"
#include "notification_service/tav_settings.hpp"
#include "platform/foundation/bundle.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/runtime/debug_print.hpp"

namespace {

constexpr const char* kFlags[] = {"HasUploadedDeviceTokenKey", "numberLaunchKey",
                                  "2019HasAppStoreReviewKey", "LastVersion",
                                  "NMBTavlistAddItemNeedComment"};

// The app group's container (a file suite, as the host application's) and the standard suite
// (in memory: no home folder is set).
const std::filesystem::path& groups() {
  static const std::filesystem::path path = [] {
    runtime::setDebugPrintSink([](std::string_view) {});
    const auto root = fuzz::scratchFolder("tav-settings-fuzz");
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root /
                                        std::string(notification_service::kAppGroupSuiteName));
    foundation::FileManager::defaultManager().setAppGroupContainersRoot(root);
    return root;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)groups();
  FuzzedDataProvider input(data, size);
  foundation::PropertyValue::Dictionary info;
  if (input.ConsumeBool()) info.emplace("CFBundleVersion", fuzz::fuzzedPropertyValue(input, 0));
  foundation::Bundle::setMainBundle(std::make_shared<foundation::Bundle>(std::nullopt, info));
  auto standard = foundation::UserDefaults::standardUserDefaults();
  for (const char* key : kFlags) fuzz::storeFuzzedValue(*standard, key, input);
  static const auto group =
      foundation::UserDefaults::initWithSuiteName(notification_service::kAppGroupSuiteName);
  fuzz::check(group != nullptr);
  fuzz::storeFuzzedValue(*group, notification_service::kDeviceTokenKey, input);

  notification_service::TAVSettings settings;
  const auto version = standard->objectForKey("LastVersion");
  fuzz::check(settings.lastVersion().has_value() == (version && version->text()));
  if (!settings.lastVersion()) fuzz::check(settings.upgradeOrNewInstall());
  const auto launches = standard->objectForKey("numberLaunchKey");
  fuzz::check(settings.numberLaunch() ==
              (launches && launches->integer() ? *launches->integer() : 0));
  (void)settings.hasUploadedDeviceTokenKey();
  (void)settings.hasAppstoreReview();
  const auto token = settings.deviceToken();
  const auto stored = group->objectForKey(notification_service::kDeviceTokenKey);
  fuzz::check(token.has_value() == (stored && stored->data()));
  return 0;
}
