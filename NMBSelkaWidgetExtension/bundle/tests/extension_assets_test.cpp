// The packaging of the extension: its bundle holds every asset its views name, a bundle that
// lacks one stops the extension at start, and the lock-screen logo survives the tint.
#include "NMBSelkaWidgetExtension/bundle/extension_assets.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "NMBSelkaWidgetExtension/bundle/extension_main.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/testing/temp_dir.hpp"
#include "platform/ui/painting/bitmap.hpp"
#include "platform/ui/painting/image_codec.hpp"

namespace selka {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::vector<std::uint8_t> bytesOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The asset names the extension's own sources hold: the literal names given to an image, and
// every literal written the way the catalog's names are (snake_case after one of its prefixes),
// so names handed on through a function or a table count too.
std::set<std::string> assetNamesInTheSources() {
  const std::regex named(R"re(named\("([^"]+)"\))re");
  const std::regex asset(R"re("((?:ic|bg|button|kelo|label|podcast)_[a-z0-9_]+)")re");
  std::set<std::string> names;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(SELKA_EXTENSION_SOURCE_DIR)) {
    const auto& path = entry.path();
    const auto extension = path.extension();
    if (extension != ".cpp" && extension != ".hpp") continue;
    if (path.parent_path().filename() == "tests") continue;
    const auto bytes = bytesOf(path);
    const std::string text(bytes.begin(), bytes.end());
    for (const auto* pattern : {&named, &asset}) {
      for (std::sregex_iterator it(text.begin(), text.end(), *pattern), end; it != end; ++it) {
        names.insert((*it)[1].str());
      }
    }
  }
  return names;
}

TEST(ExtensionAssetsTest, TheBuiltBundleHoldsEveryAssetTheExtensionNames) {
  const auto listed = extensionAssetNames();
  const auto inSources = assetNamesInTheSources();
  ASSERT_THAT(inSources, Not(::testing::IsEmpty()));
  for (const auto& name : inSources) {
    SCOPED_TRACE(name);
    EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end())
        << "named in the sources, not in the extension's asset list";
  }
  const auto bundle = foundation::Bundle::bundleWithPath(SELKA_BUNDLE_DIR);
  ASSERT_TRUE(bundle);
  for (const auto name : listed) {
    SCOPED_TRACE(std::string(name));
    const auto path = bundle->pathForAsset(name);
    ASSERT_TRUE(path) << "not in the bundle";
    EXPECT_NO_THROW(ui::decodeImage(bytesOf(*path)));
  }
  EXPECT_NO_THROW(checkExtensionAssets(*bundle));
}

TEST(ExtensionAssetsTest, ABundleWithoutAnAssetStopsTheExtensionAtStartNamingIt) {
  runtime::testing::TempDir dir;
  const std::filesystem::path shipped(SELKA_BUNDLE_DIR);
  std::filesystem::copy_file(shipped / "Info.json", dir.path() / "Info.json");
  std::filesystem::copy(shipped / "Assets", dir.path() / "Assets");
  std::filesystem::remove(dir.path() / "Assets" / "ic_widget_img_default.png");
  foundation::Bundle::setMainBundle(foundation::Bundle::bundleWithPath(dir.path()));
  try {
    extensionMain();
    ADD_FAILURE() << "the extension started";
  } catch (const runtime::StateError& e) {
    EXPECT_THAT(e.toString(), HasSubstr("\"ic_widget_img_default\""));
    EXPECT_THAT(e.toString(), Not(HasSubstr("ic_widgets_logo")));
  }
  // With every asset it starts.
  foundation::Bundle::setMainBundle(foundation::Bundle::bundleWithPath(shipped));
  EXPECT_EQ(extensionMain(), 0);
  foundation::Bundle::setMainBundle(nullptr);
}

// The lock screen tints every pixel by its coverage: the logo must be its glyph (a film frame
// with a play mark) on transparency, or it shows as a solid square.
TEST(ExtensionAssetsTest, TheLockScreenLogoIsItsGlyphOnTransparency) {
  const auto bundle = foundation::Bundle::bundleWithPath(SELKA_BUNDLE_DIR);
  ASSERT_TRUE(bundle);
  const auto logo = ui::decodeImage(bytesOf(bundle->pathForAsset("ic_widgets_logo").value()));
  ASSERT_EQ(logo->width(), 48);
  ASSERT_EQ(logo->height(), 48);
  // Points of the 16-point logo, drawn at 3 pixels a point.
  const auto alphaAt = [&](double x, double y) {
    return logo->pixelAt(static_cast<int>(x * 3), static_cast<int>(y * 3)) >> 24;
  };
  struct Point {
    const char* where;
    double x, y;
  };
  for (const auto& p :
       {Point{"top-left corner", 0.3, 0.3}, Point{"left edge", 0.6, 8}, Point{"top edge", 8, 1.5},
        Point{"bottom edge", 8, 14.5}, Point{"right edge", 15.4, 8},
        Point{"inside the frame, left", 4.5, 8}, Point{"inside the frame, right", 11.8, 8},
        Point{"inside the frame, above the mark", 8, 5.1}}) {
    SCOPED_TRACE(p.where);
    EXPECT_EQ(alphaAt(p.x, p.y), 0u);
  }
  EXPECT_EQ(alphaAt(2.2, 8), 255u) << "the frame";
  EXPECT_EQ(alphaAt(7.5, 8), 255u) << "the play mark";
}

}  // namespace
}  // namespace selka
