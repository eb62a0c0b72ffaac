/*
 * Tests writeFileAtomically with whole contents and with a producer that writes piece by piece.
 * Each test works in its own TempDir and checks two things after a call: what the target holds,
 * and how many entries its folder has, which would reveal a leftover temporary file.
 */
#include "platform/runtime/atomic_write.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "platform/runtime/testing/temp_dir.hpp"

namespace runtime {
namespace {

// A file that cannot be opened reads as "", so comparing with non-empty text also proves that the
// file exists.
std::string contentsOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts direct entries only, not those in subfolders.
std::size_t entriesIn(const std::filesystem::path& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                std::filesystem::directory_iterator()));
}

TEST(AtomicWriteTest, ReplacesTheFileAndLeavesNothingElse) {
  testing::TempDir dir;
  const auto file = dir.path() / "picture.png";
  std::error_code error;
  ASSERT_TRUE(writeFileAtomically(file, "old", error)) << error.message();
  ASSERT_TRUE(writeFileAtomically(file, std::string_view("new!"), error)) << error.message();
  EXPECT_FALSE(error);
  EXPECT_EQ(contentsOf(file), "new!");
  EXPECT_EQ(entriesIn(dir.path()), 1u);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // Only the permission bits are compared. A file left at 0600, as mkstemp creates it, would fail
  // here.
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(AtomicWriteTest, AFailureSaysWhyAndKeepsTheOldContent) {
  testing::TempDir dir;
  std::error_code error;
  // The parent folder does not exist, so no file can be created there.
  EXPECT_FALSE(writeFileAtomically(dir.path() / "missing" / "f", "x", error));
  EXPECT_EQ(error, std::errc::no_such_file_or_directory);

  // The target is a folder: the rename fails, and the temporary file goes again.
  const auto folder = dir.path() / "taken";
  std::filesystem::create_directory(folder);
  std::ofstream(folder / "inside") << "kept";
  EXPECT_FALSE(writeFileAtomically(folder, "x", error));
  EXPECT_TRUE(error);
  EXPECT_EQ(contentsOf(folder / "inside"), "kept");
  // The one entry is the folder "taken" itself; the file inside it is not counted.
  EXPECT_EQ(entriesIn(dir.path()), 1u);
}

TEST(AtomicWriteTest, BytesMadeAsTheyAreWrittenReplaceTheFileOnlyWhenAllAreMade) {
  testing::TempDir dir;
  const auto file = dir.path() / "image_0.jpg";
  std::error_code error;
  ASSERT_TRUE(writeFileAtomically(file, "old", error));
  // Makes a producer that writes two pieces and then returns `last`. With false both writes have
  // been accepted and the result must still be thrown away; a refused write ends the chain early.
  const auto pieces = [](bool last) {
    return [last](const ByteWriter& write) {
      const std::string a = "first ";
      const std::string b = "second";
      return write(reinterpret_cast<const std::uint8_t*>(a.data()), a.size()) &&
             write(reinterpret_cast<const std::uint8_t*>(b.data()), b.size()) && last;
    };
  };
  // The producer gives up half way: the old file stays, nothing is left beside it.
  EXPECT_FALSE(writeFileAtomically(file, pieces(false), error));
  EXPECT_EQ(error, std::errc::operation_canceled);
  EXPECT_EQ(contentsOf(file), "old");
  EXPECT_EQ(entriesIn(dir.path()), 1u);
  // A producer that throws is one that gave up.
  EXPECT_FALSE(writeFileAtomically(
      file, [](const ByteWriter&) -> bool { throw std::runtime_error("no"); }, error));
  // The exception does not leave the call; the test sees just a false result.
  EXPECT_EQ(contentsOf(file), "old");
  EXPECT_EQ(entriesIn(dir.path()), 1u);
  EXPECT_TRUE(writeFileAtomically(file, pieces(true), error)) << error.message();
  EXPECT_EQ(contentsOf(file), "first second");
}

}  // namespace
}  // namespace runtime
