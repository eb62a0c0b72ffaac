/*
 * Exercises file access below a root folder: app group containers, atomic writes, and bundles with
 * their Info.json, resources and assets. The tests build real files in a TempDir and then compare
 * the paths and contents that come back. Names that could step out of the folder must give no
 * path. FileManager::defaultManager() and the main bundle are shared by the process, so a test
 * that changes them affects what later tests see.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/foundation/bundle.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/tests/test_support.hpp"

namespace foundation {
namespace {

using testing::TempDir;

// Opens in binary mode so that the bytes compare exactly. A file that cannot be opened reads as an
// empty string.
std::string readText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FileManagerTest, ContainerExistsOnlyWhenProvisioned) {
  TempDir root;
  auto& fm = FileManager::defaultManager();
  // The containers root is state on the shared manager. It is cleared here to start from a known
  // point and again at the end, so that no later test sees a deleted folder.
  fm.setAppGroupContainersRoot(std::nullopt);
  EXPECT_EQ(fm.containerURLForSecurityApplicationGroupIdentifier("group.a"), std::nullopt);
  fm.setAppGroupContainersRoot(root.path());
  // A root alone is not enough: the group's folder must already exist, and the lookup does not
  // create it.
  EXPECT_EQ(fm.containerURLForSecurityApplicationGroupIdentifier("group.a"), std::nullopt);
  std::filesystem::create_directories(root.path() / "group.a");
  EXPECT_EQ(fm.containerURLForSecurityApplicationGroupIdentifier("group.a"),
            root.path() / "group.a");
  // These would name the root itself, its parent, a nested folder or a hidden one. "." matters
  // because root/. does exist, so a bare existence check would accept it.
  for (const char* bad : {"", ".", "..", "../group.a", "a/b", ".group.a"}) {
    EXPECT_EQ(fm.containerURLForSecurityApplicationGroupIdentifier(bad), std::nullopt) << bad;
  }
  fm.setAppGroupContainersRoot(std::nullopt);
}

TEST(FileManagerTest, AtomicWriteReplacesWholeAndLeavesNothingOnFailure) {
  TempDir dir;
  auto& fm = FileManager::defaultManager();
  const auto file = dir.path() / "state.json";
  std::error_code ec;
  ASSERT_TRUE(fm.writeAtomically(file, Data{'o', 'l', 'd'}, ec)) << ec.message();
  ASSERT_TRUE(fm.writeAtomically(file, Data{'n', 'e', 'w', '!'}, ec)) << ec.message();
  EXPECT_EQ(readText(file), "new!");
  EXPECT_EQ(fm.contentsAtPath(file), (Data{'n', 'e', 'w', '!'}));
  // The file holds four bytes and the limit is three. The result is none, not the first three
  // bytes.
  EXPECT_EQ(fm.contentsAtPath(file, 3), std::nullopt) << "larger than the limit";

  // A folder that cannot be written: the old content stays and no temporary file is left.
  if (::geteuid() != 0) {
    ::chmod(dir.path().c_str(), 0500);
    // Mode 0500 lets the owner list and enter the folder but not create files in it. Root ignores
    // these bits, hence the check of the user id. Mode 0700 is put back afterwards so that the
    // folder can be changed again.
    EXPECT_FALSE(fm.writeAtomically(file, Data{'x'}, ec));
    EXPECT_TRUE(ec);
    ::chmod(dir.path().c_str(), 0700);
    EXPECT_EQ(readText(file), "new!");
  }
  // A missing parent folder is a failure; the write does not create it.
  EXPECT_FALSE(fm.writeAtomically(dir.path() / "missing" / "f", Data{'x'}, ec));
  int entries = 0;
  // The one entry is state.json. A temporary file left by any of the writes above would make the
  // count 2.
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(BundleTest, InfoResourcesAndAssets) {
  TempDir dir;
  // The stream is a temporary, so it is flushed and closed at the end of the statement, before the
  // bundle reads the file.
  std::ofstream(dir.path() / "Info.json")
      << R"({"CFBundleShortVersionString":"8.2.0","CFBundleVersion":"820","CFBundleIdentifier":"com.example.ext","Count":3})";
  std::ofstream(dir.path() / "sample.json") << "{}";
  std::filesystem::create_directories(dir.path() / "Assets");
  std::ofstream(dir.path() / "Assets" / "logo.png") << "png";
  std::ofstream(dir.path() / "Assets" / "badge.jpg") << "jpg";
  const auto bundle = Bundle::bundleWithPath(dir.path());
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->objectForInfoDictionaryKey("CFBundleShortVersionString"),
            PropertyValue("8.2.0"));
  EXPECT_EQ(bundle->objectForInfoDictionaryKey("Count"), PropertyValue(3));
  EXPECT_EQ(bundle->objectForInfoDictionaryKey("Missing"), std::nullopt);
  EXPECT_EQ(bundle->bundleIdentifier(), "com.example.ext");
  EXPECT_EQ(bundle->pathForResource("sample", "json"), dir.path() / "sample.json");
  EXPECT_EQ(bundle->pathForResource("sample", "txt"), std::nullopt);
  // Path parts in the name or in the extension are refused, so a lookup cannot leave the bundle's
  // folder.
  EXPECT_EQ(bundle->pathForResource("../sample", "json"), std::nullopt);
  EXPECT_EQ(bundle->pathForResource("Info", "json/.."), std::nullopt);
  // Asset names come without their extension and in sorted order, although logo was written first.
  // pathForAsset finds the extension again.
  EXPECT_EQ(bundle->assetNames(), (std::vector<std::string>{"badge", "logo"}));
  EXPECT_EQ(bundle->pathForAsset("logo"), dir.path() / "Assets" / "logo.png");
  EXPECT_EQ(bundle->pathForAsset("nope"), std::nullopt);
}

TEST(BundleTest, BadInformationFilesAndMissingFolders) {
  TempDir dir;
  EXPECT_EQ(Bundle::bundleWithPath(dir.path() / "missing"), nullptr);
  EXPECT_NE(Bundle::bundleWithPath(dir.path()), nullptr) << "no Info.json is an empty dictionary";
  // A list, a cut-off object, a null value and an empty file each make the bundle fail to load. An
  // empty Info.json is thus not the same as none, which is accepted above.
  for (const char* info : {"[1]", "{", R"({"a":null})", ""}) {
    std::ofstream(dir.path() / "Info.json", std::ios::trunc) << info;
    EXPECT_EQ(Bundle::bundleWithPath(dir.path()), nullptr) << info;
  }
}

TEST(BundleTest, MainBundleDefaultsToEmpty) {
  // With no main bundle set, mainBundle() still returns an object that can be used, so callers
  // need no null check.
  Bundle::setMainBundle(nullptr);
  EXPECT_TRUE(Bundle::mainBundle()->infoDictionary().empty());
  EXPECT_EQ(Bundle::mainBundle()->pathForResource("x", "json"), std::nullopt);
}

}  // namespace
}  // namespace foundation
