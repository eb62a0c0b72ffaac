/*
 * Checks TAVSettings against the preference stores behind it: the standard suite for the flags,
 * the launch count and the last version, and the app-group suite for the device token. The tests
 * write through a TAVSettings and read the suite directly, or plant a value in a suite and read it
 * through TAVSettings, so key names and stored kinds are checked along with the values.
 * ExtensionWorld empties both suites and resets the bundle info before a test starts, so tests do
 * not see each other's values.
 */
#include "notification_service/tav_settings.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "notification_service/tests/test_support.hpp"

namespace notification_service {
namespace {

using foundation::Data;
using foundation::PropertyValue;

class TAVSettingsTest : public testing::ExtensionWorld {
 protected:
  // Asks for the suite on each call instead of keeping a pointer, because SetUp resets the
  // standard defaults.
  std::shared_ptr<foundation::UserDefaults> standard() {
    return foundation::UserDefaults::standardUserDefaults();
  }
};

TEST_F(TAVSettingsTest, AFreshStoreReportsItsDefaults) {
  TAVSettings settings;
  EXPECT_FALSE(settings.hasUploadedDeviceTokenKey());
  EXPECT_EQ(settings.numberLaunch(), 0);
  EXPECT_FALSE(settings.hasAppstoreReview());
  EXPECT_EQ(settings.lastVersion(), std::nullopt);
  EXPECT_EQ(settings.deviceToken(), std::nullopt);
  EXPECT_EQ(settings.lastRemoteNotificationStatusCheckedTime(), 0.0);
  EXPECT_TRUE(settings.upgradeOrNewInstall()) << "no last version recorded";
  // Nothing in this test stores this key, so the true comes from a registered default.
  EXPECT_EQ(standard()->boolForKey("NMBTavlistAddItemNeedComment"), true);
}

TEST_F(TAVSettingsTest, ValuesPersistUnderTheirKeys) {
  TAVSettings settings;
  settings.setHasUploadedDeviceTokenKey(true);
  settings.setNumberLaunch(42);
  settings.setHasAppstoreReview(true);
  settings.setLastVersion("8.2.0");
  settings.setDeviceToken(Data{1, 2, 3});
  settings.setLastRemoteNotificationStatusCheckedTime(12.5);
  EXPECT_EQ(standard()->boolForKey("HasUploadedDeviceTokenKey"), true);
  EXPECT_EQ(standard()->integerForKey("numberLaunchKey"), 42);
  EXPECT_EQ(standard()->boolForKey("2019HasAppStoreReviewKey"), true);
  EXPECT_EQ(standard()->stringForKey("LastVersion"), "8.2.0");
  // The token is looked up in the app-group suite, unlike the keys above, which live in the
  // standard one.
  EXPECT_EQ(appGroup()->dataForKey("DeviceTokenKey"), (Data{1, 2, 3}));
  EXPECT_EQ(settings.lastRemoteNotificationStatusCheckedTime(), 12.5);
  // Another instance (a later process) reads the stored values but not the in-memory one.
  TAVSettings later;
  EXPECT_EQ(later.numberLaunch(), 42);
  EXPECT_EQ(later.deviceToken(), (Data{1, 2, 3}));
  EXPECT_EQ(later.lastRemoteNotificationStatusCheckedTime(), 0.0);
  // Setting none removes the token, and the other instance notices at once, so it reads the store
  // on each call and keeps no copy.
  settings.setDeviceToken(std::nullopt);
  EXPECT_EQ(later.deviceToken(), std::nullopt);
}

TEST_F(TAVSettingsTest, ClearForgetsOnlyTheUploadFlag) {
  TAVSettings settings;
  settings.setHasUploadedDeviceTokenKey(true);
  settings.setNumberLaunch(3);
  settings.setHasAppstoreReview(true);
  settings.setLastVersion("1.0");
  settings.setDeviceToken(Data{9});
  settings.clear();
  EXPECT_FALSE(settings.hasUploadedDeviceTokenKey());
  EXPECT_EQ(standard()->objectForKey("HasUploadedDeviceTokenKey"), PropertyValue(false))
      << "the registered default applies again";
  EXPECT_EQ(settings.numberLaunch(), 3);
  EXPECT_TRUE(settings.hasAppstoreReview());
  EXPECT_EQ(settings.lastVersion(), "1.0");
  EXPECT_EQ(settings.deviceToken(), (Data{9}));
}

TEST_F(TAVSettingsTest, UpgradeOrNewInstallComparesVersionsByNumber) {
  struct Case {
    std::optional<std::string> last;
    std::optional<PropertyValue> bundle;
    bool expected;
  };
  // Text order would get two rows wrong: "9" sorts after "10" and "1.2.10" before "1.2.9".
  // Compared by number, 9 < 10 and 1.2.10 > 1.2.9. A bundle version that is absent, or a number
  // instead of text, answers false, even for 821 against "820".
  const Case cases[] = {
      {std::nullopt, PropertyValue("10"), true}, {"9", PropertyValue("10"), true},
      {"1.2.10", PropertyValue("1.2.9"), false}, {"1.2.9", PropertyValue("1.2.9"), false},
      {"1.2.9", PropertyValue("1.2.10"), true},  {"820", std::nullopt, false},
      {"820", PropertyValue(821), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.last.value_or("(none)"));
    foundation::PropertyValue::Dictionary info;
    if (c.bundle) info.emplace("CFBundleVersion", *c.bundle);
    setBundleInfo(info);
    // SetUp does not run between rows, so each row overwrites both the bundle info and the last
    // version. Using two temporaries makes the version travel through the store.
    TAVSettings().setLastVersion(c.last);
    EXPECT_EQ(TAVSettings().upgradeOrNewInstall(), c.expected);
  }
}

TEST_F(TAVSettingsTest, ValuesOfAnotherKindAndAMissingSuite) {
  // Values of the wrong kind are not converted: the text "3" reads as 0, not 3.
  standard()->setObject("yes", "HasUploadedDeviceTokenKey");
  standard()->setObject("3", "numberLaunchKey");
  standard()->setObject(PropertyValue(7), "LastVersion");
  appGroup()->setObject("0aff", "DeviceTokenKey");
  TAVSettings settings;
  EXPECT_FALSE(settings.hasUploadedDeviceTokenKey());
  EXPECT_EQ(settings.numberLaunch(), 0);
  EXPECT_EQ(settings.lastVersion(), std::nullopt);
  EXPECT_EQ(settings.deviceToken(), std::nullopt);

  // With the container folder gone, the setter must still return without throwing.
  removeContainer();
  settings.setDeviceToken(Data{1});
  EXPECT_EQ(settings.deviceToken(), std::nullopt) << "nothing stored, nothing reported";
}

TEST_F(TAVSettingsTest, TheSharedInstanceIsMadeOnceAcrossThreads) {
  // Sized before the threads start, so each one writes its own slot without a lock or a
  // reallocation.
  std::vector<TAVSettings*> seen(8, nullptr);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&seen, i] { seen[i] = &TAVSettings::sharedInstance(); });
  }
  for (auto& t : threads) t.join();
  for (auto* p : seen) EXPECT_EQ(p, seen.front());
}

}  // namespace
}  // namespace notification_service
