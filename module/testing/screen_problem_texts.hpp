#pragma once

#include <string>
#include <vector>

#include "platform/ui/testing/widget_tester.hpp"

namespace app::testing {

// Takes the tester's screen problems as "description At: where" texts, so a picture test can
// assert there are none and a failure shows each one:
//   EXPECT_THAT(takeScreenProblemTexts(m.tester), ::testing::IsEmpty());
std::vector<std::string> takeScreenProblemTexts(ui::testing::WidgetTester& tester);

}  // namespace app::testing
