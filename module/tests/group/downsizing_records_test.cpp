/*
 * Checks the data and text layer under the downsizing pages, with no page or host involved. JSON
 * text goes through parse into a record's fromJson, and the record is then compared by field and
 * as encoded JSON. The encoded form is compared as exact text, so key order and written defaults
 * are pinned too. Input of the wrong kind has to throw runtime::TypeError instead of giving a
 * half-filled record. The URL, link and count helpers are called directly with literal values.
 */
#include <gtest/gtest.h>

#include <string>

#include "module/pages/group/downsizing/downsizing_api.hpp"
#include "module/pages/group/downsizing/group_members.hpp"
#include "module/pages/group/downsizing/item_cell.hpp"
#include "module/pages/group/downsizing/nmb_group_downsizing_stats.hpp"
#include "module/pages/group/fish/fishes.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/json.hpp"

namespace app {
namespace {

using runtime::Json;

Json parse(const char* text) { return runtime::json::decode(text); }

TEST(DownsizingRecords, StatsDefaultsAndRequiredItems) {
  const auto stats = NMBGroupDownsizingStats::fromJson(parse(
      R"({"items": [{"title": "长期未登录", "count": 3, "query": "no_log_in", "level": 2}, {}]})"));
  EXPECT_EQ(stats.scan_status, "none");
  EXPECT_EQ(stats.scan_number, 0);
  ASSERT_EQ(stats.items.size(), 2u);
  EXPECT_TRUE(stats.items[0].isAdvised());
  EXPECT_EQ(stats.items[1], NMBGroupDownsizingStatsItem{});
  // Level 2 was checked above; 1 and 3 on either side show that the advice belongs to that one
  // level and is not a threshold.
  for (int level : {0, 1, 3}) {
    NMBGroupDownsizingStatsItem item;
    item.level = level;
    EXPECT_FALSE(item.isAdvised());
  }
  EXPECT_EQ(runtime::json::encode(stats.toJson()),
            R"({"items":[{"title":"长期未登录","count":3,"query":"no_log_in","level":2},)"
            R"({"title":"","count":0,"query":"","level":0}],"scan_number":0,"scan_text":"",)"
            R"("scan_status":"none"})");
  // Reader and writer have to agree on the key names, or a value would fall back to its default on
  // the way round.
  EXPECT_EQ(NMBGroupDownsizingStats::fromJson(stats.toJson()), stats);
}

TEST(DownsizingRecords, WrongKindsFailTheWholeReading) {
  // Each text breaks one rule: items missing, null or an object, a number sent as a string or with
  // a fraction, an entry that is no object, a wrong kind inside an entry. One bad entry fails the
  // record as a whole.
  const char* bad[] = {
      R"({})",
      R"({"items": null})",
      R"({"items": {}})",
      R"({"items": [], "scan_number": "3"})",
      R"({"items": [], "scan_number": 3.5})",
      R"({"items": [3]})",
      R"({"items": [{"count": "1"}]})",
      R"({"items": [], "scan_status": 1})",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    EXPECT_THROW(NMBGroupDownsizingStats::fromJson(parse(text)), runtime::TypeError);
  }
  EXPECT_THROW(GroupMembers::fromJson(parse(R"({"members": [{"punishment": []}]})")),
               runtime::TypeError);
  EXPECT_THROW(GroupMembers::fromJson(parse(R"({"members": [{"is_invited_manager": 1}]})")),
               runtime::TypeError);
}

TEST(DownsizingRecords, MembersMissingIsNotEmptyAndNullPenaltiesStayAbsent) {
  // A missing list reads as no value and an empty array as a list without entries, so a caller can
  // tell the two apart.
  EXPECT_FALSE(GroupMembers::fromJson(parse(R"({"total": 3})")).members.has_value());
  const auto page = GroupMembers::fromJson(parse(R"({"members": []})"));
  ASSERT_TRUE(page.members.has_value());
  EXPECT_TRUE(page.members->empty());

  const auto member = GroupMember::fromJson(parse(
      R"({"id": "7", "name": "阿树", "punishment": null, "source_cn": null,
          "active_stats": {"post_count": 2}, "loc": {"id": "1", "name": "北京"}})"));
  EXPECT_FALSE(member.punishment.has_value());
  // Null is read by field: the plain string source_cn becomes empty, while the optional punishment
  // above has no value.
  EXPECT_EQ(member.source_cn, "");
  ASSERT_TRUE(member.active_stats.has_value());
  EXPECT_EQ(*member.active_stats, (GroupActiveStats{.post_count = 2}));
  EXPECT_EQ(member.loc->name, "北京");
  // Absent optionals are written as null, not left out. Plain fields are written with their
  // defaults, so source_cn goes in as null and comes out as an empty string.
  EXPECT_EQ(runtime::json::encode(member.toJson()),
            R"({"browsing_time":null,"id":"7","name":"阿树","avatar":null,"intro":null,"uri":null,)"
            R"("followers_count":0,"following_count":0,"display_followers_count":null,)"
            R"("loc":{"id":"1","name":"北京"},"member_role":0,"is_invited_manager":false,)"
            R"("weekly_topic_num":0,"punishment":null,"active_stats":{"post_count":2,)"
            R"("elite_count":0,"comments_count":0},"is_frequent_member":false,)"
            R"("is_longtime_online_member":false,"join_data":null,"source_cn":""})");
  EXPECT_EQ(runtime::json::encode(GroupMembers{}.toJson()),
            R"({"start":0,"count":0,"total":0,"members":null})");
}

TEST(FishRecords, ReadersWritersAndTextForms) {
  const auto entry = Fishes::fromJson(parse(
      R"({"fish": {"id": "1", "name": "金鳞", "scored_icon_url": "https://x/1.png", "score": 5}})"));
  EXPECT_EQ(entry.amount, 0);
  EXPECT_EQ(entry.toString(),
            "Fishes{fish: Fish{id: 1, name: 金鳞, iconUrl: , nameIconUrl: , scoredIconUrl: "
            "https://x/1.png, score: 5}, amount: 0}");
  EXPECT_EQ(runtime::json::encode(entry.toJson()),
            R"({"fish":{"id":"1","name":"金鳞","icon_url":"","named_icon_url":"",)"
            R"("scored_icon_url":"https://x/1.png","score":5},"amount":0})");
  // fish has no default, unlike amount, which was missing above and read as 0. An amount that is
  // present still has to be a number, and a score has to be whole.
  for (const char* bad : {R"({})", R"({"fish": null})", R"({"fish": []})",
                          R"({"fish": {}, "amount": "2"})", R"({"fish": {"score": 1.5}})"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(Fishes::fromJson(parse(bad)), runtime::TypeError);
  }
}

TEST(DownsizingApi, GroupIdIsOneEncodedSegmentAndLinksUseTheBuilder) {
  EXPECT_EQ(downsizing::apiUrl("42", "stats"),
            "https://api.nimbo.test/api/v2/group/42/downsizing/stats");
  // An id cannot add a path segment or start a query: the slash becomes %2F and the question mark
  // %3F, while the dots stay.
  EXPECT_EQ(downsizing::apiUrl("../4?2", "users"),
            "https://api.nimbo.test/api/v2/group/..%2F4%3F2/downsizing/users");
  // The title as a URI component: a space is %20, -_.!~*'() stay, everything else is escaped.
  EXPECT_EQ(downsizing::inactiveMemberLink("42", "no_log_in", "长期 未登录&x=(1)!~*'-_.+/"),
            "tavlin://nimbo.test/group/42/downsizing/inactive_member?type=no_log_in&title="
            "%E9%95%BF%E6%9C%9F%20%E6%9C%AA%E7%99%BB%E5%BD%95%26x%3D(1)!~*'-_.%2B%2F");
  EXPECT_EQ(downsizing::inactiveMemberLink("4/2", "a&b", ""),
            "tavlin://nimbo.test/group/4%2F2/downsizing/inactive_member?type=a%26b&title=");
  const struct {
    const char* uri;
    const char* id;
  } cases[] = {
      {"tavlin://nimbo.test/group/42/downsizing/stats", "42"},
      {"tavlin://nimbo.test/group//downsizing/stats", ""},
      {"tavlin://nimbo.test/group", ""},
      {"", ""},
      {"::not a url", ""},
  };
  // A link without an id gives an empty string, and so does text that is no URL; neither throws.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(downsizing::groupIdOf(c.uri), c.id);
  }
}

TEST(ItemCell, CountsFromAThousandShowAsNineNineNinePlus) {
  EXPECT_EQ(downsizing::ItemCell::countText(999), "999");
  EXPECT_EQ(downsizing::ItemCell::countText(1000), "999+");
  EXPECT_EQ(downsizing::ItemCell::countText(1234), "999+");
}

}  // namespace
}  // namespace app
