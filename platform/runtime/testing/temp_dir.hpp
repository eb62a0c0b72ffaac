#pragma once

#include <filesystem>
#include <string_view>

namespace runtime::testing {

// A fresh private folder under the system's temporary folder, removed with everything in it
// when this goes. Throws std::filesystem::filesystem_error when the folder cannot be made.
class TempDir {
 public:
  explicit TempDir(std::string_view prefix = "nimbo-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace runtime::testing
