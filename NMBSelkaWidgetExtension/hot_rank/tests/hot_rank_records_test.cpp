/*
 * Checks how a hot-rank payload is read from JSON and what its entries derive from their fields.
 * The decoding tests start from payloadJson, a valid document with two rows from itemJson, and
 * change a copy of it. The tests of derived texts, icon names and equality call item, which lays a
 * few fields over a small entry and decodes it alone. The helpers build a new value on each call,
 * so cases share no state, and the tables trace their current case so that a failure names it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unordered_set>

#include "NMBSelkaWidgetExtension/hot_rank/nmb_subject_collection_item_array.hpp"
#include "platform/runtime/errors.hpp"

namespace selka {
namespace {

using runtime::Json;

// The id is spliced into the JSON text unescaped, so it must not hold quotes or backslashes.
// "trend_down" and "null_rating_reason" are left out on purpose of the round trip, which needs
// absent fields as well as set ones.
Json itemJson(const std::string& id = "1") {
  return runtime::json::decode(R"({"id":")" + id + R"(","type":"movie","type_name":"电影",
      "rank_value":1,"rating":{"value":8.5,"star_count":4.5},"title":"雾港来信",
      "card_subtitle":"2026/剧情","is_new":false,"trend_up":true,
      "url":"https://www.nimbo.test/movie/1/","uri":"tavlin://nimbo.test/movie/1",
      "cover":{"url":"https://img.nimbo.test/c1.png","shape":"rectangle"},"info":"x"})");
}

// The two rows differ only by id. The second is there to be spoiled while the first stays good.
Json payloadJson() {
  Json payload = runtime::json::decode(R"({"subject_collection":{"title":"实时热门",
      "background_color_scheme":{"is_dark":false,"primary_color_dark":"#2E4A5C",
      "primary_color_light":"#6F93A8"},"uri":"tavlin://nimbo.test/hot?x=1#top"},
      "subject_collection_items":[]})");
  payload["subject_collection_items"].push_back(itemJson("1"));
  payload["subject_collection_items"].push_back(itemJson("2"));
  return payload;
}

// `extra` is the inside of a JSON object, without its braces. The base has no rating, cover,
// subtitle or trend flags, so an empty `extra` shows what an entry gives when these are absent.
NMBSubjectItem item(const std::string& extra) {
  Json json = runtime::json::decode(R"({"id":"1","type":"book","type_name":"图书","rank_value":3,
      "title":"t","uri":"tavlin://nimbo.test/book/1"})");
  const Json fields = runtime::json::decode("{" + extra + "}");
  // Assigning by key adds or replaces: "rank_value":9 takes the place of the base's 3. A null is
  // stored as null, so a case can tell it from an absent key.
  for (const auto& [key, value] : fields.items()) json[key] = value;
  return NMBSubjectItem::fromJson(json);
}

TEST(HotRankRecordsTest, APayloadDecodesWholeAndWritesBackTheSameKeys) {
  const auto payload = NMBSubjectCollectionItemArray::fromJson(payloadJson());
  EXPECT_EQ(payload.subjectCollection.title, "实时热门");
  EXPECT_FALSE(payload.subjectCollection.colorScheme.isDark);
  EXPECT_EQ(payload.subjectCollection.colorScheme.primaryColorDarkStr, "#2E4A5C");
  ASSERT_EQ(payload.items.size(), 2u);
  const auto& first = payload.items[0];
  EXPECT_EQ(first.rank, 1);
  EXPECT_EQ(first.rating->value, 8.5);
  EXPECT_EQ(first.rating->starCount, 4.5);
  EXPECT_EQ(first.cover->url.absoluteString(), "https://img.nimbo.test/c1.png");
  // An optional flag compares equal to false only when it holds false. The next line expects the
  // other state, a flag that was never sent; writing back has to keep the two apart.
  EXPECT_EQ(first.isNew, false);
  EXPECT_FALSE(first.trendDown);
  EXPECT_FALSE(payload.grantDialog);
  // Written back: the same document (absent optionals stay absent, 4.5 stays a real).
  EXPECT_EQ(payload.toJson(), payloadJson());

  // An empty list is a valid payload, whereas a missing or null one throws, as the next test
  // shows.
  Json empty = payloadJson();
  empty["subject_collection_items"] = Json::array();
  EXPECT_TRUE(NMBSubjectCollectionItemArray::fromJson(empty).items.empty());
  // A null dialog reads as no dialog, the same as a missing key.
  Json nullDialog = payloadJson();
  nullDialog["grant_dialog"] = nullptr;
  EXPECT_FALSE(NMBSubjectCollectionItemArray::fromJson(nullDialog).grantDialog);
  Json withDialog = payloadJson();
  withDialog["grant_dialog"] = runtime::json::decode(
      R"({"title":"登录","subtitle":"s","action":"去登录","icon":"https://img.nimbo.test/i.png",
          "uri":"tavlin://nimbo.test/login"})");
  EXPECT_EQ(NMBSubjectCollectionItemArray::fromJson(withDialog).grantDialog->uri.absoluteString(),
            "tavlin://nimbo.test/login");
}

// There is no partial result: a bad second row is not dropped to save the first, and a broken
// optional part is not treated as absent. A row may come without a cover or rating, but one that
// is present must be complete.
TEST(HotRankRecordsTest, OneBadFieldAnywhereFailsTheWholePayload) {
  struct Case {
    const char* name;
    // Takes the document by reference so that a case can replace it whole, as the list case does.
    std::function<void(Json&)> spoil;
  };
  // Types are matched strictly: 2.0 is refused as a rank although it is a whole number, "2" is not
  // converted, and 1 does not pass for true.
  const Case cases[] = {
      {"no header", [](Json& p) { p.erase("subject_collection"); }},
      {"no item list", [](Json& p) { p.erase("subject_collection_items"); }},
      {"item list null", [](Json& p) { p["subject_collection_items"] = nullptr; }},
      {"header title a number", [](Json& p) { p["subject_collection"]["title"] = 3; }},
      {"header link empty", [](Json& p) { p["subject_collection"]["uri"] = ""; }},
      {"is_dark a text",
       [](Json& p) { p["subject_collection"]["background_color_scheme"]["is_dark"] = "false"; }},
      {"no dark colour",
       [](Json& p) {
         p["subject_collection"]["background_color_scheme"].erase("primary_color_dark");
       }},
      {"second row's rank a real",
       [](Json& p) { p["subject_collection_items"][1]["rank_value"] = 2.0; }},
      {"second row's rank a text",
       [](Json& p) { p["subject_collection_items"][1]["rank_value"] = "2"; }},
      {"second row without title",
       [](Json& p) { p["subject_collection_items"][1].erase("title"); }},
      {"second row's id null", [](Json& p) { p["subject_collection_items"][1]["id"] = nullptr; }},
      {"second row's link not a URL",
       [](Json& p) { p["subject_collection_items"][1]["uri"] = "tavlin://x/a b"; }},
      {"second row's cover URL not a URL",
       [](Json& p) { p["subject_collection_items"][1]["cover"]["url"] = "http://x/%zz"; }},
      {"second row's cover without URL",
       [](Json& p) { p["subject_collection_items"][1]["cover"].erase("url"); }},
      {"second row's rating without star count",
       [](Json& p) { p["subject_collection_items"][1]["rating"].erase("star_count"); }},
      {"second row's rating a number",
       [](Json& p) { p["subject_collection_items"][1]["rating"] = 8; }},
      {"second row's flag a number",
       [](Json& p) { p["subject_collection_items"][1]["trend_up"] = 1; }},
      {"second row a text", [](Json& p) { p["subject_collection_items"][1] = "row"; }},
      {"dialog without link",
       [](Json& p) {
         // Only "uri" is missing here; the dialog that decodes in the test above has the same keys
         // and that one.
         p["grant_dialog"] = runtime::json::decode(
             R"({"title":"t","subtitle":"s","action":"a","icon":"https://img.nimbo.test/i.png"})");
       }},
      {"payload a list", [](Json& p) { p = Json::array(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh payload for each case, so that one case's damage cannot make the next one throw.
    Json json = payloadJson();
    c.spoil(json);
    EXPECT_THROW(NMBSubjectCollectionItemArray::fromJson(json), runtime::Error);
  }
  // Text cut off in the middle fails in parsing, before any field is looked at, hence the more
  // specific exception.
  EXPECT_THROW(NMBSubjectCollectionItemArray::fromJsonText("{\"subject_collection\":"),
               runtime::FormatException);
}

// A value above zero wins over any reason. Otherwise a non-empty reason is shown, even one of
// spaces, and failing that the default text. The number keeps at least one decimal and is not
// rounded to one: 9 gives "9.0", 7.25 stays "7.25".
TEST(HotRankRecordsTest, RatingText) {
  struct Case {
    const char* fields;
    const char* expected;
  };
  const Case cases[] = {
      {"", "暂无评分"},
      {R"("rating":null,"null_rating_reason":null)", "暂无评分"},
      {R"("rating":{"value":0,"star_count":0},"null_rating_reason":"")", "暂无评分"},
      {R"("rating":{"value":0,"star_count":0},"null_rating_reason":"尚未上映")", "尚未上映"},
      {R"("rating":{"value":-1,"star_count":0},"null_rating_reason":"评价人数不足")",
       "评价人数不足"},
      {R"("null_rating_reason":"  ")", "  "},
      {R"("rating":{"value":9,"star_count":4.5},"null_rating_reason":"尚未上映")", "9.0"},
      {R"("rating":{"value":8.5,"star_count":4})", "8.5"},
      {R"("rating":{"value":7.25,"star_count":3.5})", "7.25"},
      {R"("rating":{"value":0.1,"star_count":0})", "0.1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields);
    EXPECT_EQ(item(c.fields).ratingText(), c.expected);
  }
  // The value alone decides: 0.1 with no stars is rated, 0 with five stars is not.
  EXPECT_TRUE(item(R"("rating":{"value":0.1,"star_count":0})").isRated());
  EXPECT_FALSE(item(R"("rating":{"value":0,"star_count":5})").isRated());
}

// The first true flag wins, in the order up, new, down; null and false are passed over.
// "trend_equal" does not change the result: with "trend_down" the icon is down, and alone it gives
// the same icon as no flags at all.
TEST(HotRankRecordsTest, TrendIconName) {
  struct Case {
    const char* fields;
    const char* expected;
  };
  const Case cases[] = {
      {"", "ic_widget_stay"},
      {R"("trend_equal":true)", "ic_widget_stay"},
      {R"("trend_up":false,"is_new":false,"trend_down":false)", "ic_widget_stay"},
      {R"("trend_up":true,"is_new":true,"trend_down":true)", "ic_widget_up"},
      {R"("trend_up":true,"trend_down":true)", "ic_widget_up"},
      {R"("trend_up":false,"is_new":true,"trend_down":true)", "ic_widget_new"},
      {R"("trend_up":null,"trend_down":true,"trend_equal":true)", "ic_widget_down"},
      {R"("is_new":true)", "ic_widget_new"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields);
    EXPECT_EQ(item(c.fields).trendIconName(), c.expected);
  }
}

// The subtitle is used unless it is absent or empty, then "info". With three or more non-empty
// pieces between slashes, the first three are joined again, so "a//b/c" becomes "a/b/c". With
// fewer the text is returned untouched, so "/a/b/" keeps its outer slashes. Pieces are not
// trimmed: "a / b / c / d" ends in the space after "c".
TEST(HotRankRecordsTest, InfoText) {
  struct Case {
    const char* fields;
    const char* expected;
  };
  const Case cases[] = {
      {"", ""},
      {R"("card_subtitle":"","info":"")", ""},
      {R"("card_subtitle":"a/b")", "a/b"},
      {R"("card_subtitle":"a/b/c")", "a/b/c"},
      {R"("card_subtitle":"a/b/c/d")", "a/b/c"},
      {R"("card_subtitle":"a//b/c")", "a/b/c"},
      {R"("card_subtitle":"/a/b/")", "/a/b/"},
      {R"("card_subtitle":"//")", "//"},
      {R"("card_subtitle":"a / b / c / d")", "a / b / c "},
      {R"("card_subtitle":"","info":"x/y/z/w")", "x/y/z"},
      {R"("info":"x/y/z/w")", "x/y/z"},
      {R"("card_subtitle":"甲/乙","info":"x/y/z/w")", "甲/乙"},
      {R"("card_subtitle":"2026 / 中国大陆 / 剧情 / 林安")", "2026 / 中国大陆 / 剧情 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields);
    EXPECT_EQ(item(c.fields).infoText(), c.expected);
  }
}

// Title and rank take no part in equality, so an entry that moved in the list still equals its
// earlier self.
TEST(HotRankRecordsTest, EntriesAreEqualByIdAndType) {
  const auto a = item(R"("title":"甲","rank_value":1)");
  const auto b = item(R"("title":"乙","rank_value":9)");
  const auto otherType = item(R"("type":"movie")");
  const auto otherId = item(R"("id":"2")");
  EXPECT_EQ(a, b);
  // Equal entries must hash alike, or an unordered set could keep both.
  EXPECT_EQ(std::hash<NMBSubjectItem>{}(a), std::hash<NMBSubjectItem>{}(b));
  EXPECT_NE(a, otherType);
  EXPECT_NE(a, otherId);
  // `b` is taken as a duplicate of `a`, which leaves three of the four.
  std::unordered_set<NMBSubjectItem> set{a, b, otherType, otherId};
  EXPECT_EQ(set.size(), 3u);
}

}  // namespace
}  // namespace selka
