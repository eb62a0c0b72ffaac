/*
 * Checks which widgets the bundle offers on each system version, what their configurations say,
 * and that the extension's entry registers the bundle. The first tests ask body() directly with a
 * version of their choice and need no main bundle. The last one installs the built bundle as the
 * main one, runs extensionMain and reads back what the framework was given.
 */
#include "NMBSelkaWidgetExtension/bundle/home_widgets_bundle.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "NMBSelkaWidgetExtension/bundle/extension_main.hpp"
#include "NMBSelkaWidgetExtension/podcast/player_widget.hpp"
#include "platform/foundation/bundle.hpp"
#include "platform/widgetkit/widget_family.hpp"

namespace selka {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using widgetkit::WidgetFamily;

// Keeps the order of body(), so the comparisons made with it also fail when two widgets swap
// places.
std::vector<std::string> kindsOn(int major) {
  std::vector<std::string> kinds;
  for (const auto& widget : HomeWidgetsBundle().body({major, 0, 0}))
    kinds.push_back(widget->kind());
  return kinds;
}

TEST(HomeWidgetsBundleTest, ListsTheKindsOfEachSystemInOrder) {
  const std::vector<std::string> all{"NMBSelkaWidget",      "SubjectCollectionWidget",
                                     "SubjectHitmapWidget", "PlaylistWidget",
                                     "PlayerWidget",        "PlayerKeloWidget"};
  EXPECT_THAT(kindsOn(15), ElementsAre("NMBSelkaWidget", "SubjectCollectionWidget"));
  EXPECT_THAT(kindsOn(16),
              ElementsAre("NMBSelkaWidget", "SubjectCollectionWidget", "SubjectHitmapWidget"));
  EXPECT_THAT(kindsOn(17), ElementsAreArray(all));
  // A version well above 17 must still give the full list, since the bundle compares with lower
  // bounds.
  EXPECT_THAT(kindsOn(26), ElementsAreArray(all));
  // A minor release of 16 is still 16.
  EXPECT_EQ(HomeWidgetsBundle().body({16, 4, 1}).size(), 3u);
}

TEST(HomeWidgetsBundleTest, EachKindsConfigurationCarriesItsKindAndFamilies) {
  struct Case {
    int os;
    const char* kind;
    std::vector<WidgetFamily> families;
    bool marginsDisabled;
  };
  // The daily movie and the hot-rank list have a row on each side of 16, because
  // accessoryRectangular joins their families there.
  const Case cases[] = {
      {15, "NMBSelkaWidget", {WidgetFamily::systemMedium, WidgetFamily::systemLarge}, true},
      {16,
       "NMBSelkaWidget",
       {WidgetFamily::systemMedium, WidgetFamily::systemLarge, WidgetFamily::accessoryRectangular},
       true},
      {15,
       "SubjectCollectionWidget",
       {WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::systemLarge},
       true},
      {17,
       "SubjectCollectionWidget",
       {WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::systemLarge,
        WidgetFamily::accessoryRectangular},
       true},
      {16, "SubjectHitmapWidget", {WidgetFamily::accessoryRectangular}, true},
      {17, "PlaylistWidget", {WidgetFamily::systemLarge}, false},
      {17, "PlayerWidget", {WidgetFamily::systemMedium}, true},
      {17, "PlayerKeloWidget", {WidgetFamily::systemMedium}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " on " + std::to_string(c.os));
    const auto widget = widgetkit::widgetOfKind(HomeWidgetsBundle(), c.kind, {c.os, 0, 0});
    // Stops the test before a null widget is used, for a kind the bundle does not offer on that
    // system.
    ASSERT_TRUE(widget);
    const auto configuration = widget->body({c.os, 0, 0});
    EXPECT_EQ(configuration.kind(), c.kind);
    EXPECT_EQ(configuration.families(), c.families);
    EXPECT_EQ(configuration.areContentMarginsDisabled(), c.marginsDisabled);
    // The background is expected to be removable exactly where the margins stay on, which among
    // these rows is PlaylistWidget alone.
    EXPECT_EQ(configuration.isContainerBackgroundRemovable(), !c.marginsDisabled);
    EXPECT_FALSE(configuration.displayName().empty());
  }
}

TEST(HomeWidgetsBundleTest, TheTwoRadioWidgetsDifferOnlyInKindAndMode) {
  const auto widgets = HomeWidgetsBundle().body({17, 0, 0});
  // Must hold before the lines below index 4 and 5, which would otherwise run past the end of a
  // shorter list.
  ASSERT_EQ(widgets.size(), 6u);
  // The cast gives null for another type, so the assertions after it also pin each radio widget to
  // its place in the list.
  const auto* player = dynamic_cast<const PlayerWidget*>(widgets[4].get());
  const auto* kelo = dynamic_cast<const PlayerKeloWidget*>(widgets[5].get());
  ASSERT_TRUE(player);
  ASSERT_TRUE(kelo);
  EXPECT_EQ(player->kind(), "PlayerWidget");
  EXPECT_FALSE(player->isDodorMode);
  EXPECT_EQ(kelo->kind(), "PlayerKeloWidget");
  EXPECT_TRUE(kelo->isDodorMode);
  EXPECT_EQ(player->body({17, 0, 0}).families(), kelo->body({17, 0, 0}).families());
}

TEST(HomeWidgetsBundleTest, TheEntryHandsTheBundleToTheFramework) {
  // extensionMain checks the assets of the main bundle, so the built one has to be installed
  // first. Clearing it after the call keeps this process-wide setting from reaching later tests.
  foundation::Bundle::setMainBundle(foundation::Bundle::bundleWithPath(SELKA_BUNDLE_DIR));
  EXPECT_EQ(extensionMain(), 0);
  foundation::Bundle::setMainBundle(nullptr);
  const auto bundle = widgetkit::registeredWidgetBundle();
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->body({15, 0, 0}).size(), 2u);
}

}  // namespace
}  // namespace selka
