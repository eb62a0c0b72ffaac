#pragma once
// Where the widget picture tests draw, and what every picture they draw must show.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/testing/temp_dir.hpp"
#include "platform/ui/foundation/debug_checks.hpp"

namespace selka::testing {

// The folder SELKA_VIEW_PICTURES names (to look at the pictures), else a scratch folder that
// goes with the test. The screen checks run while it lives.
class PictureFolder {
 public:
  explicit PictureFolder(std::string_view scratchPrefix) : scratch_(scratchPrefix) {
    const char* named = std::getenv("SELKA_VIEW_PICTURES");
    path_ = named != nullptr ? std::filesystem::path(named) : scratch_.path();
  }

  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  // Where a drawing puts the screen problems it found.
  std::vector<std::string>* problems() { return &problems_; }

  // The picture was written and shows no screen problem (the last drawing's problems).
  void expectClean(const std::filesystem::path& picture) {
    SCOPED_TRACE(picture.filename().string());
    std::error_code error;
    EXPECT_GT(std::filesystem::is_regular_file(picture, error)
                  ? std::filesystem::file_size(picture, error)
                  : 0,
              0u)
        << "not written";
    for (const auto& problem : problems_) ADD_FAILURE() << problem;
    problems_.clear();
  }

 private:
  ui::DebugChecksScope checks_;
  runtime::testing::TempDir scratch_;
  std::filesystem::path path_;
  std::vector<std::string> problems_;
};

}  // namespace selka::testing
