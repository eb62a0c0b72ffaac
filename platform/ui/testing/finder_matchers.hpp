#pragma once
// gmock matchers over finders, read as the test's sentence:
//   EXPECT_THAT(find::text("OK"), findsOneWidget());
// A failure prints the finder's description and how many widgets it found.
#include <gmock/gmock.h>

#include <cstddef>
#include <ostream>

#include "platform/ui/testing/finders.hpp"

namespace ui::testing {

// gmock prints a finder as its description.
void PrintTo(const Finder& finder, std::ostream* os);

::testing::Matcher<const Finder&> findsNothing();
::testing::Matcher<const Finder&> findsOneWidget();
// At least one.
::testing::Matcher<const Finder&> findsWidgets();
::testing::Matcher<const Finder&> findsNWidgets(std::size_t n);

}  // namespace ui::testing
