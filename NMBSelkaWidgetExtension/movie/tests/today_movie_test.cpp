#include "NMBSelkaWidgetExtension/movie/today_movie.hpp"

#include <gtest/gtest.h>

#include <string>

namespace selka::movie {
namespace {

using runtime::Json;

constexpr const char* kSmallest =
    R"({"comment":{"content":"好看"},"today":{"date":"2026-05-01"},)"
    R"("subject":{"title":"山海之间","rating":{"count":3,"value":7.5}}})";

constexpr const char* kDialog =
    R"({"title":"登录","subtitle":"看看","action":"去登录","icon":"https://img.nimbo.test/i.png",)"
    R"("uri":"tavlin://nimbo.test/login"})";

Json smallest() { return Json::parse(kSmallest); }

TEST(TodayMovieTest, TheSmallestPayloadReadsWithEveryOptionalFieldAbsentAndWritesBackAsItWas) {
  const auto movie = TodayMovie::fromJson(smallest());
  EXPECT_EQ(movie.comment.content, "好看");
  EXPECT_FALSE(movie.comment.source || movie.comment.poster || movie.comment.colorScheme);
  EXPECT_FALSE(movie.today.description || movie.today.title);
  EXPECT_FALSE(movie.subject.uri || movie.subject.pic || movie.subject.subtitle ||
               movie.subject.colorScheme);
  EXPECT_FALSE(movie.ad || movie.grantDialog);
  EXPECT_EQ(movie.subject.rating.count, 3);
  EXPECT_EQ(movie.subject.rating.value, 7.5);
  // Key order carries no meaning.
  EXPECT_EQ(nlohmann::json::parse(movie.toJson().dump()), nlohmann::json::parse(kSmallest));
}

TEST(TodayMovieTest, ReadsStrictlyAndFailsWhole) {
  struct Case {
    const char* name;
    const char* pointer;  // where the change goes
    const char* value;    // JSON; empty removes the key
    bool reads;
  };
  const Case cases[] = {
      {"count written 12.0", "/subject/rating/count", "12.0", true},
      {"count written 1.2e1", "/subject/rating/count", "1.2e1", true},
      {"value written as an integer", "/subject/rating/value", "8", true},
      {"count 12.5", "/subject/rating/count", "12.5", false},
      {"count as text", "/subject/rating/count", R"("12")", false},
      {"value as text", "/subject/rating/value", R"("8.0")", false},
      {"count beyond 64 bits", "/subject/rating/count", "9223372036854775808", false},
      {"count 2^63 as a real", "/subject/rating/count", "9.223372036854775808e18", false},
      {"null dialog", "/grant_dialog", "null", true},
      {"empty dialog", "/grant_dialog", "{}", false},
      {"dialog without uri", "/grant_dialog",
       R"({"title":"a","subtitle":"b","action":"c","icon":"https://i.test/a.png"})", false},
      {"dialog with an empty icon", "/grant_dialog",
       R"({"title":"a","subtitle":"b","action":"c","icon":"","uri":"tavlin://x"})", false},
      {"dialog", "/grant_dialog", kDialog, true},
      {"empty comment scheme", "/comment/color_scheme", "{}", false},
      {"empty subject scheme", "/subject/color_scheme", "{}", false},
      {"null subject scheme", "/subject/color_scheme", "null", true},
      {"empty pic", "/subject/pic", "{}", true},
      {"empty ad", "/ad", "{}", true},
      {"ad as a list", "/ad", "[]", false},
      {"comment as a list", "/comment", "[]", false},
      {"subject without title", "/subject/title", "", false},
      {"title as a number", "/subject/title", "3", false},
      {"source as a number", "/comment/source", "3", false},
      {"null source", "/comment/source", "null", true},
      {"null content", "/comment/content", "null", false},
      {"no today", "/today", "", false},
      {"Title in another case only", "/subject/Title", R"("x")", true},
      {"subtitle under its plain key is not read", "/subject/subtitle", R"("x")", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json payload = smallest();
    const Json::json_pointer at(c.pointer);
    if (*c.value == '\0') {
      payload[at.parent_pointer()].erase(at.back());
    } else {
      payload[at] = Json::parse(c.value);
    }
    bool reads = true;
    try {
      TodayMovie::fromJson(payload);
    } catch (const std::exception&) {
      reads = false;
    }
    EXPECT_EQ(reads, c.reads);
  }
  EXPECT_EQ(TodayMovie::fromJson(Json::parse(R"({"comment":{"content":""},"today":{"date":""},)"
                                             R"("subject":{"title":"","rating":{"count":12.0,)"
                                             R"("value":8}}})"))
                .subject.rating,
            (Rating{12, 8.0}));
  EXPECT_FALSE(TodayMovie::decode("[]"));
  EXPECT_FALSE(TodayMovie::decode("{"));
  EXPECT_FALSE(TodayMovie::decode(""));
}

TEST(TodayMovieTest, UnknownKeysAreDroppedAndEverythingElseSurvivesTheCache) {
  Json payload = Json::parse(R"({
    "comment":{"content":"c","source":"s","poster":"https://img.test/p.png",
               "color_scheme":{"primary_color_dark":"#112233","extra":1}},
    "today":{"date":"d","description":"x","title":"t"},
    "subject":{"rating":{"count":1,"value":9},"uri":"tavlin://m/1","pic":{"large":"l","normal":"n"},
               "title":"m","card_subtitle":"a\nb","color_scheme":{"primary_color_dark":"#445566"},
               "type":"movie"},
    "ad":{"url":"u","text":"t"},"unlisted":[1,2]})");
  payload["grant_dialog"] = Json::parse(kDialog);
  payload["grant_dialog"]["lock_widget"] = {{"default", {{"grant_tip", "tip"}}}};
  const auto movie = TodayMovie::fromJson(payload);
  EXPECT_EQ(movie.subject.subtitle, "a\nb");
  const auto bytes = movie.encode();
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->find("unlisted"), std::string::npos);
  EXPECT_EQ(bytes->find("\"type\""), std::string::npos);
  EXPECT_EQ(bytes->find("extra"), std::string::npos);
  EXPECT_NE(bytes->find("\"card_subtitle\""), std::string::npos);
  EXPECT_NE(bytes->find("\"value\":9.0"), std::string::npos);
  const auto back = TodayMovie::decode(*bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, movie);
  EXPECT_EQ(back->grantDialog->lockScreenTip(), "tip");
}

TEST(TodayMovieTest, AMovieThatCannotBeWrittenEncodesToNothing) {
  auto movie = TodayMovie::fromJson(smallest());
  movie.comment.content = std::string("\xff\xfe");
  EXPECT_FALSE(movie.encode());
}

TEST(TodayMovieTest, ImageURLPrefersAPosterThatParsesThenTheLargeThenTheNormalPicture) {
  struct Case {
    const char* name;
    const char* comment;  // extra keys of "comment"
    const char* pic;      // "pic" value, or empty for none
    const char* expected;
  };
  const Case cases[] = {
      {"poster", R"("poster":"https://img.test/p.png")", R"({"large":"https://img.test/l.png"})",
       "https://img.test/p.png"},
      {"empty poster, large", R"("poster":"")", R"({"large":"https://img.test/l.png"})",
       "https://img.test/l.png"},
      {"poster that does not parse, no pic", R"("poster":"https://img.test/a b.png")", "", ""},
      {"poster that does not parse, large", R"("poster":"http://[x")",
       R"({"large":"https://img.test/l.png"})", "https://img.test/l.png"},
      {"no poster, no large, normal", "", R"({"normal":"https://img.test/n.png"})",
       "https://img.test/n.png"},
      {"large that does not parse, normal", "",
       R"({"large":"a b","normal":"https://img.test/n.png"})", "https://img.test/n.png"},
      {"pic with neither", "", "{}", ""},
      {"no poster, no pic", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = R"({"comment":{"content":"c")";
    if (*c.comment) text += std::string(",") + c.comment;
    text += R"(},"today":{"date":"d"},"subject":{"title":"t","rating":{"count":0,"value":0})";
    if (*c.pic) text += std::string(R"(,"pic":)") + c.pic;
    text += "}}";
    const auto url = TodayMovie::fromJson(Json::parse(text)).imageURL();
    EXPECT_EQ(url ? url->absoluteString() : std::string(), c.expected);
  }
}

}  // namespace
}  // namespace selka::movie
