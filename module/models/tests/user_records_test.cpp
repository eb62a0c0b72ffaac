/*
 * Checks the JSON form of groups, users, tavlists, subject collections, market items and content
 * of an unknown type. Each test builds records with fromJson from small literals, then looks at
 * defaults for missing keys, at the message for a value of the wrong kind, or at the text written
 * back. The tests share no state and need no order.
 */
#include <gtest/gtest.h>

#include "module/models/korvel_item.hpp"
#include "module/models/nmb_group.hpp"
#include "module/models/tavlist.hpp"
#include "module/models/tests/record_test_support.hpp"
#include "module/models/unsupported_content.hpp"
#include "module/models/user.hpp"

namespace app {
namespace {

using testing::canonical;
using testing::parse;
using testing::readError;
using testing::writtenText;

// The default applies only to a missing key: 1002 is kept as read, and the text "1002" is an error
// instead of being converted.
TEST(UserRecords, GroupMemberRoleDefaultsTo1000AndRoundTrips) {
  EXPECT_EQ(NMBGroup::fromJson(parse("{}")).member_role, 1000);
  EXPECT_EQ(NMBGroup::fromJson(parse(R"({"member_role": 1002})")).member_role, 1002);
  EXPECT_EQ(readError([&] { NMBGroup::fromJson(parse(R"({"member_role": "1002"})")); }),
            R"("member_role" must be an integer, not a text)");

  // The text the group tools put into a link: twelve keys in order, nulls included.
  const std::string group = canonical(R"({
    "browsing_time": null, "id": "g1", "owner_id": "u1", "name": "读书小组", "avatar": "https://a",
    "desc_abstract": null, "uri": "tavlin://group/g1", "member_count": 42, "member_name": "组员",
    "background_mask_color": "#33000000", "member_role": 1000, "join_type": "R"})");
  EXPECT_EQ(writtenText<NMBGroup>(group), group);
  // A group read from its id alone must survive writing and reading, so whatever toJson writes for
  // the unset fields has to be accepted by fromJson.
  const auto read = NMBGroup::fromJson(parse(R"({"id": "g"})"));
  EXPECT_EQ(NMBGroup::fromJson(read.toJson()), read);
  EXPECT_EQ(read.getType(), "group");
}

// An empty "loc" object gives a location with empty texts, while a missing one leaves loc without
// a value.
TEST(UserRecords, UsersAndLocations) {
  const auto withLoc = User::fromJson(parse(R"({"loc": {}})"));
  ASSERT_TRUE(withLoc.loc.has_value());
  EXPECT_EQ(*withLoc.loc, (NMBLocation{"", ""}));
  const auto without = User::fromJson(parse(R"({"name": "A"})"));
  EXPECT_FALSE(without.loc.has_value());
  EXPECT_EQ(without.getType(), "user");
  EXPECT_EQ(readError([&] { User::fromJson(parse(R"({"followers_count": 12.0})")); }),
            R"("followers_count" must be an integer, not a real number)");
  EXPECT_EQ(readError([&] { User::fromJson(parse(R"({"loc": []})")); }),
            R"("loc" must be an object, not a list)");
  // The follower count is the largest signed 64-bit integer; a detour through a double would round
  // it up and change the text. The -1 shows that negative counts are not clamped.
  const std::string user = canonical(R"({
    "browsing_time": "2024-01-01", "id": "1", "name": "小明", "avatar": "", "intro": "hi",
    "uri": "tavlin://user/1", "followers_count": 9223372036854775807, "following_count": -1,
    "display_followers_count": "9.2k", "loc": {"id": "108288", "name": "北京"}})");
  EXPECT_EQ(writtenText<User>(user), user);
}

// The two list records differ on a missing category: Tavlist refuses the record, SubjectCollection
// falls back to "common".
TEST(UserRecords, ListCategories) {
  EXPECT_EQ(readError([&] { Tavlist::fromJson(parse(R"({"title": "t"})")); }),
            R"(Missing required field "category")");
  EXPECT_EQ(readError([&] { Tavlist::fromJson(parse(R"({"category": 1})")); }),
            R"("category" must be a text, not an integer)");
  EXPECT_EQ(SubjectCollection::fromJson(parse("{}")).category, "common");
  EXPECT_EQ(SubjectCollection::fromJson(parse(R"({"category": "book"})")).category, "book");

  struct Case {
    const char* text;
    TavlistCategory category;
  };
  const Case cases[] = {
      {"movie", TavlistCategory::movie},   {"book", TavlistCategory::book},
      {"music", TavlistCategory::music},   {"Movie", TavlistCategory::common},
      {"common", TavlistCategory::common}, {"", TavlistCategory::common},
  };
  // Matching is case-sensitive, and a text without a match gives common instead of an error, so
  // "Movie" ends up there too.
  for (const auto& c : cases) EXPECT_EQ(tavlistCategoryOf(c.text), c.category) << c.text;
  EXPECT_EQ(toString(TavlistCategory::music), "TavlistCategory.music");

  const std::string list = canonical(R"({
    "browsing_time": null, "id": "l", "title": "T", "type": "tavlist", "uri": null,
    "cover_url": "c", "items_count": 30, "followers_count": 2, "category": "movie",
    "list_type": "rank_list"})");
  EXPECT_EQ(writtenText<Tavlist>(list), list);
}

TEST(UserRecords, MarketItemsAndUnsupportedContent) {
  // The item's address is not taken from "uri", so url stays empty here.
  const auto item = KorvelItem::fromJson(parse(R"({"type": "korvel_item", "uri": "ignored"})"));
  EXPECT_EQ(item.url, "");
  EXPECT_EQ(item.getType(), "korvel_item");
  EXPECT_EQ(readError([&] { KorvelItem::fromJson(parse(R"({"price_str": 9.9})")); }),
            R"("price_str" must be a text, not a real number)");
  // A type that other code may know is still kept as read, so getType returns "ebook".
  const auto unknown = UnsupportedContent::fromJson(parse(R"({"type": "ebook", "id": "e"})"));
  EXPECT_EQ(unknown.getType(), "ebook");
}

}  // namespace
}  // namespace app
