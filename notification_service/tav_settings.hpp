#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/property_value.hpp"

namespace notification_service {

// The host application's launch and push-token facts: the device token in the app-group suite
// (where the delivery report reads it), the rest in the standard suite. Used through the shared
// instance, which lives until the process ends.
class TAVSettings {
 public:
  // Made once, on first use, even when several threads ask at once; never destroyed.
  static TAVSettings& sharedInstance();

  // Registers the defaults of the standard suite and decides upgradeOrNewInstall.
  TAVSettings();
  TAVSettings(const TAVSettings&) = delete;
  TAVSettings& operator=(const TAVSettings&) = delete;

  // Forgets whether the token was uploaded (the registered false applies again).
  void clear();

  // None when the suite cannot be opened, nothing is stored, or the value is not data.
  std::optional<foundation::Data> deviceToken() const;
  // Stores the token (none removes it); nothing happens when the suite cannot be opened.
  void setDeviceToken(const std::optional<foundation::Data>& token);

  bool hasUploadedDeviceTokenKey() const;
  void setHasUploadedDeviceTokenKey(bool value);
  std::int64_t numberLaunch() const;
  void setNumberLaunch(std::int64_t value);
  bool hasAppstoreReview() const;
  void setHasAppstoreReview(bool value);
  std::optional<std::string> lastVersion() const;
  // None removes the value.
  void setLastVersion(const std::optional<std::string>& value);

  // In memory only; 0 in every new process.
  double lastRemoteNotificationStatusCheckedTime() const;
  void setLastRemoteNotificationStatusCheckedTime(double value);

  // True when no last version is recorded or it orders before the bundle's "CFBundleVersion"
  // (digit runs by value); decided once, at creation.
  bool upgradeOrNewInstall() const { return upgradeOrNewInstall_; }

 private:
  std::atomic<double> lastRemoteNotificationStatusCheckedTime_{0};
  bool upgradeOrNewInstall_ = true;
};

}  // namespace notification_service
