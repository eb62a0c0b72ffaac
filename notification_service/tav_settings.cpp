/*
 * Keeps launch facts and the push token in user defaults behind typed getters and setters. The
 * token goes to the app-group suite, the other stored values go to the standard suite, and one
 * check time stays in memory. Getters ask the store on each call, so no stored value is cached in
 * the object. The constructor registers fallbacks, then compares the recorded version with the
 * bundle's to settle a flag for the object's lifetime.
 */
#include "notification_service/tav_settings.hpp"

#include "notification_service/app_group.hpp"
#include "platform/foundation/bundle.hpp"
#include "platform/foundation/string_compare.hpp"
#include "platform/foundation/user_defaults.hpp"

namespace notification_service {
namespace {

// These strings are the names the values are stored under, so changing one leaves the value stored
// so far unread.
constexpr std::string_view kHasUploadedDeviceTokenKey = "HasUploadedDeviceTokenKey";
constexpr std::string_view kNumberLaunchKey = "numberLaunchKey";
constexpr std::string_view kHasAppStoreReviewKey = "2019HasAppStoreReviewKey";
constexpr std::string_view kLastVersionKey = "LastVersion";
constexpr std::string_view kTavlistAddItemNeedCommentKey = "NMBTavlistAddItemNeedComment";

std::shared_ptr<foundation::UserDefaults> standard() {
  return foundation::UserDefaults::standardUserDefaults();
}

}  // namespace

TAVSettings& TAVSettings::sharedInstance() {
  // Never destroyed: nothing of the store runs during the process's exit.
  static TAVSettings* instance = new TAVSettings();
  return *instance;
}

TAVSettings::TAVSettings() {
  // Registered values only answer for keys with nothing stored; they do not overwrite a stored
  // value.
  standard()->registerDefaults({
      {std::string(kHasUploadedDeviceTokenKey), foundation::PropertyValue(false)},
      {std::string(kTavlistAddItemNeedCommentKey), foundation::PropertyValue(true)},
  });
  const auto recorded = lastVersion();
  if (!recorded) {
    upgradeOrNewInstall_ = true;
  } else {
    const auto bundleVersion =
        foundation::Bundle::mainBundle()->objectForInfoDictionaryKey("CFBundleVersion");
    // A bundle without a version text is never newer than what was recorded.
    const std::string current =
        bundleVersion && bundleVersion->text() ? *bundleVersion->text() : "";
    // Numeric order puts "9" before "10", which plain text order would not. Equal versions give
    // false, and so does a recorded version newer than the bundle's. The current version is not
    // recorded here: until setLastVersion is called, a new process reaches the same answer.
    upgradeOrNewInstall_ = foundation::compareNumeric(*recorded, current) ==
                           foundation::ComparisonResult::orderedAscending;
  }
  lastRemoteNotificationStatusCheckedTime_ = 0;
}

// Only the upload flag goes; the token itself, the launch count and the last version stay.
void TAVSettings::clear() {
  auto defaults = standard();
  defaults->removeObjectForKey(kHasUploadedDeviceTokenKey);
  defaults->synchronize();
}

std::optional<foundation::Data> TAVSettings::deviceToken() const {
  auto suite = foundation::UserDefaults::initWithSuiteName(kAppGroupSuiteName);
  if (!suite || !suite->objectForKey(kDeviceTokenKey)) return std::nullopt;
  return suite->dataForKey(kDeviceTokenKey);
}

void TAVSettings::setDeviceToken(const std::optional<foundation::Data>& token) {
  auto suite = foundation::UserDefaults::initWithSuiteName(kAppGroupSuiteName);
  if (!suite) return;
  if (token) {
    suite->setObject(*token, kDeviceTokenKey);
  } else {
    suite->removeObjectForKey(kDeviceTokenKey);
  }
  // The extension reads this suite from a process of its own, so the change is pushed out at once.
  suite->synchronize();
}

bool TAVSettings::hasUploadedDeviceTokenKey() const {
  auto defaults = standard();
  if (!defaults->objectForKey(kHasUploadedDeviceTokenKey)) return false;
  return defaults->boolForKey(kHasUploadedDeviceTokenKey).value_or(false);
}

void TAVSettings::setHasUploadedDeviceTokenKey(bool value) {
  standard()->setBool(value, kHasUploadedDeviceTokenKey);
}

// A missing value and one that is not an integer both read as 0. The class only stores the number,
// and counting is up to the caller.
std::int64_t TAVSettings::numberLaunch() const {
  auto defaults = standard();
  if (!defaults->objectForKey(kNumberLaunchKey)) return 0;
  return defaults->integerForKey(kNumberLaunchKey).value_or(0);
}

void TAVSettings::setNumberLaunch(std::int64_t value) {
  auto defaults = standard();
  defaults->setInteger(value, kNumberLaunchKey);
  defaults->synchronize();
}

bool TAVSettings::hasAppstoreReview() const {
  auto defaults = standard();
  if (!defaults->objectForKey(kHasAppStoreReviewKey)) return false;
  return defaults->boolForKey(kHasAppStoreReviewKey).value_or(false);
}

void TAVSettings::setHasAppstoreReview(bool value) {
  standard()->setBool(value, kHasAppStoreReviewKey);
}

// None also covers a value that cannot be read as text, and the constructor then treats the launch
// as an upgrade or new install.
std::optional<std::string> TAVSettings::lastVersion() const {
  auto defaults = standard();
  if (!defaults->objectForKey(kLastVersionKey)) return std::nullopt;
  return defaults->stringForKey(kLastVersionKey);
}

void TAVSettings::setLastVersion(const std::optional<std::string>& value) {
  auto defaults = standard();
  if (value) {
    defaults->setObject(*value, kLastVersionKey);
  } else {
    defaults->removeObjectForKey(kLastVersionKey);
  }
  defaults->synchronize();
}

// The value is atomic, so threads can read and set it without a lock.
double TAVSettings::lastRemoteNotificationStatusCheckedTime() const {
  return lastRemoteNotificationStatusCheckedTime_.load();
}

void TAVSettings::setLastRemoteNotificationStatusCheckedTime(double value) {
  lastRemoteNotificationStatusCheckedTime_.store(value);
}

}  // namespace notification_service
