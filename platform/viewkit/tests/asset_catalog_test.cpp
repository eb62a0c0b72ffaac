/*
 * Checks that an asset catalog runs a loader only at the first request for its name, returns the
 * same image afterwards, and counts decoded images apart from registered names.
 */
#include "platform/viewkit/asset_catalog.hpp"

#include <gtest/gtest.h>

namespace viewkit {
namespace {

TEST(AssetCatalog, DecodesAnAssetWhenItIsFirstAskedForAndOnlyOnce) {
  AssetCatalog catalog;
  int decodes = 0;
  catalog.addLoader("icon", [&decodes] {
    ++decodes;
    return std::optional(AssetImage{ui::Bitmap::filled(2, 2, 0xFF000000), 3});
  });
  catalog.addLoader("broken", [] { return std::optional<AssetImage>(); });
  catalog.add("ready", AssetImage{ui::Bitmap::filled(1, 1, 0xFFFFFFFF), 1});
  EXPECT_EQ(catalog.size(), 3u);
  // Only the image added ready-made counts as decoded; both loaders are registered but have not
  // run.
  EXPECT_EQ(catalog.decodedCount(), 1u);
  EXPECT_EQ(decodes, 0);

  const AssetImage* icon = catalog.image("icon");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->bitmap->width(), 2);
  EXPECT_EQ(icon->scale, 3);
  EXPECT_EQ(catalog.image("icon"), icon);
  EXPECT_EQ(decodes, 1);
  // One that does not decode has no image, and is not tried again.
  EXPECT_EQ(catalog.image("broken"), nullptr);
  EXPECT_EQ(catalog.image("broken"), nullptr);
  EXPECT_EQ(catalog.image("missing"), nullptr);
  EXPECT_NE(catalog.image("ready"), nullptr);
  // The icon joins the ready image; the failed loader and the unknown name add nothing.
  EXPECT_EQ(catalog.decodedCount(), 2u);
}

}  // namespace
}  // namespace viewkit
