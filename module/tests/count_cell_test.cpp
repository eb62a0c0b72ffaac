/*
 * Checks that the count cell shows its number directly followed by 人, building a new tester for
 * each count.
 */
#include "module/pages/group/count_cell.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/ui/testing/finders.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/widgets/basic.hpp"

namespace app {
namespace {

namespace find = ui::testing::find;

TEST(CountCell, ShowsTheCountFollowedByRen) {
  // The largest 64-bit value must appear with all its 19 digits, neither grouped nor shortened,
  // and zero is shown as well.
  const std::vector<std::pair<std::int64_t, std::string>> cases = {
      {0, "0人"},
      {12, "12人"},
      {std::numeric_limits<std::int64_t>::max(), "9223372036854775807人"},
  };
  for (const auto& [count, text] : cases) {
    SCOPED_TRACE(text);
    ui::testing::WidgetTester tester;
    tester.pumpWidget(ui::make<ui::Center>({.child = ui::make<CountCell>(count)}));
    EXPECT_TRUE(find::text(text).exists());
  }
}

}  // namespace
}  // namespace app
