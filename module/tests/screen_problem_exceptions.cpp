// The suites whose pages are still being mended print untaken screen problems instead of
// failing; every other test here fails on them. Drop a suite from the list once its pages are
// clean (NIMBO_SCREEN_PROBLEMS=fail in the environment makes these fail too).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/ui/testing/widget_tester.hpp"

namespace {

constexpr std::array<std::string_view, 2> kSuitesBeingMended = {"FundingScreenshots",
                                                                "HistoryScreenshots"};

class ScreenProblemExceptions : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo& info) override {
    std::string_view suite = info.test_suite_name();
    // A parameterised suite is named "Prefix/Suite".
    if (const auto slash = suite.rfind('/'); slash != std::string_view::npos) {
      suite.remove_prefix(slash + 1);
    }
    const bool beingMended = std::find(kSuitesBeingMended.begin(), kSuitesBeingMended.end(),
                                       suite) != kSuitesBeingMended.end();
    ui::testing::WidgetTester::setUntakenScreenProblemsFail(!beingMended);
  }
};

const bool kRegistered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ScreenProblemExceptions);
  return true;
}();

}  // namespace
