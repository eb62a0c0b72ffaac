#include "platform/foundation/calendar.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "platform/foundation/uuid.hpp"

namespace foundation {
namespace {

// 2026-05-01 23:30:00.250 in Shanghai (15:30 UTC).
const runtime::Instant kLate(runtime::Duration(1777649400LL * 1000000 + 250000));

TEST(CalendarTest, ComponentsAndArithmeticInTheCalendarsZone) {
  const Calendar shanghai("Asia/Shanghai");
  const auto c = shanghai.dateComponents(kLate);
  EXPECT_EQ(c.year, 2026);
  EXPECT_EQ(c.month, 5);
  EXPECT_EQ(c.day, 1);
  EXPECT_EQ(c.hour, 23);
  EXPECT_EQ(c.minute, 30);
  EXPECT_EQ(c.second, 0);
  EXPECT_EQ(Calendar("UTC").dateComponents(kLate).hour, 15);
  // An hour on crosses midnight; the fraction of a second stays.
  const auto later = shanghai.dateByAdding(Calendar::Component::hour, 1, kLate);
  ASSERT_TRUE(later);
  EXPECT_EQ(*later, kLate + runtime::seconds(3600));
  EXPECT_EQ(shanghai.dateComponents(*later).day, 2);
  EXPECT_EQ(shanghai.dateByAdding(Calendar::Component::second, -125, kLate),
            kLate - runtime::seconds(125));
  // Values beyond the calendar's range give none rather than wrapping.
  EXPECT_FALSE(shanghai.dateByAdding(Calendar::Component::second,
                                     std::numeric_limits<std::int64_t>::max(), kLate));
  EXPECT_EQ(shanghai.startOfDay(kLate),
            runtime::Instant(runtime::seconds(1777649400LL - 23 * 3600 - 30 * 60)));
}

TEST(UUIDTest, RandomVersionFourTextsThatDiffer) {
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    const auto text = UUID().uuidString();
    ASSERT_EQ(text.size(), 36u);
    EXPECT_EQ(text[8], '-');
    EXPECT_EQ(text[14], '4');
    EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos);
    seen.insert(text);
  }
  EXPECT_EQ(seen.size(), 100u);
  UUID::setRandomSource([] { return std::uint64_t{0}; });
  EXPECT_EQ(UUID().uuidString(), "00000000-0000-4000-8000-000000000000");
  UUID::setRandomSource(nullptr);
}

}  // namespace
}  // namespace foundation
