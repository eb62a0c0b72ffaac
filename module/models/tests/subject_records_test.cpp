/*
 * Checks that JSON records for movies, events, games, books and similar subjects read into the
 * right values and write back to the same text. Literals go through parse into a record's
 * fromJson, and the result is compared by field, by encoded text, or by the message that readError
 * gives for rejected input. The last test covers the map from type texts to SubjectType. The tests
 * share no state, so they can run in any order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "module/models/nmb_subject.hpp"
#include "module/models/tests/record_test_support.hpp"

namespace app {
namespace {

using testing::canonical;
using testing::parse;
using testing::readError;
using testing::writtenText;

// Both sides are compared as text, so a writer that dropped a null key or wrote 640.0 as 640 would
// fail here. canonical first takes the layout of the literal out of the comparison.
TEST(SubjectRecords, FullRecordsWriteBackTheSameText) {
  // Holds an empty "null_rating_reason" beside a null "normal" picture: the two must come back as
  // "" and null, not merged into one form.
  const std::string movie = canonical(R"({
    "browsing_time": "2024-05-01T10:00:00", "id": "1291546", "title": "霸王别姬", "type": "tv",
    "uri": "tavlin://movie/1291546", "cover_url": "https://img/c.jpg",
    "pic": {"large": "https://img/l.jpg", "normal": null}, "card_subtitle": "1993 / 中国",
    "null_rating_reason": "", "rating": {"count": 12, "value": 9.5},
    "is_tv": true, "has_linewatch": false, "year": "1993"})");
  EXPECT_EQ(writtenText<NMBMovie>(movie), movie);

  const std::string event = canonical(R"({
    "browsing_time": null, "id": "e", "title": "T", "type": "event", "uri": null,
    "cover_url": null, "pic": null, "card_subtitle": null, "null_rating_reason": null,
    "rating": null, "address": "北京",
    "photos": [{"id": "p", "tag_name": "t", "description": "d",
                "image": {"large": {"url": "u", "width": 640.0, "height": 480.5}, "normal": null}}]})");
  EXPECT_EQ(writtenText<NMBEvent>(event), event);

  // Raw developer values keep their kinds, integers included.
  const std::string game = canonical(R"({
    "browsing_time": null, "id": "g", "title": "", "type": "game", "uri": null,
    "cover_url": null, "pic": null, "card_subtitle": null, "null_rating_reason": null,
    "rating": null, "developers": ["a", 3, 2.5, {"n": 1}, null]})");
  EXPECT_EQ(writtenText<NMBGame>(game), game);
}

// The type comes from the JSON, so getType gives "tv" for an NMBMovie instead of a fixed text.
TEST(SubjectRecords, TvIsAMovieWithItsOwnType) {
  const auto movie = NMBMovie::fromJson(parse(R"({"type": "tv"})"));
  EXPECT_EQ(movie.type, "tv");
  EXPECT_EQ(movie.getType(), "tv");
  EXPECT_FALSE(movie.is_tv);  // read from its own key only
}

TEST(SubjectRecords, RatingValueIsARealEvenWhenWrittenAsAnInteger) {
  const auto rating = NMBRating::fromJson(parse(R"({"count": 12, "value": 8})"));
  EXPECT_EQ(rating.value, 8.0);
  EXPECT_EQ(runtime::json::encode(rating.toJson()), R"({"count":12,"value":8.0})");
  // An empty object still counts as a rating: it reads as count 0 and value 0.0, not as an absent
  // rating.
  const auto empty = NMBBook::fromJson(parse(R"({"rating": {}})"));
  // ASSERT ends the test here when the rating is absent, before the next line dereferences it.
  ASSERT_TRUE(empty.rating.has_value());
  EXPECT_EQ(*empty.rating, (NMBRating{0, 0.0}));
}

TEST(SubjectRecords, ListsAndEmptyTextsKeepTheirForm) {
  EXPECT_TRUE(NMBEvent::fromJson(parse(R"({"photos": []})")).photos.empty());
  const auto game = NMBGame::fromJson(parse(R"({"developers": ["a", 3]})"));
  EXPECT_EQ(runtime::json::encode(game.developers), R"(["a",3])");
  const auto movie = NMBMovie::fromJson(parse(R"({"uri": "", "cover_url": ""})"));
  // An empty text is a present value, so the optional holds "" and is not nullopt.
  EXPECT_EQ(movie.uri, std::optional<std::string>(""));
  // A missing width reads as 0.0 and raises no error.
  EXPECT_EQ(NMBSourceImage::fromJson(parse(R"({"url": "u"})")).width, 0.0);
}

// A present value of the wrong kind fails the record; the message names the path.
TEST(SubjectRecords, WrongKindsFailTheWholeRecord) {
  struct Case {
    const char* json;
    const char* error;
  };
  // A wrong kind in a top-level key is reported without a prefix; inside a nested object the
  // message starts with the path, as in pic: or rating:. Kinds are never converted: 3.0 is refused
  // as a count although it is whole, and "8" is refused as a value. The last row is one more than
  // the largest signed 64-bit integer, so it must be refused and not wrap to a negative count.
  const Case cases[] = {
      {R"({"id": 123})", R"("id" must be a text, not an integer)"},
      {R"({"title": true})", R"("title" must be a text, not a boolean)"},
      {R"({"uri": 1})", R"("uri" must be a text, not an integer)"},
      {R"({"is_tv": "true"})", R"("is_tv" must be true or false, not a text)"},
      {R"({"is_tv": 1})", R"("is_tv" must be true or false, not an integer)"},
      {R"({"pic": "https://x"})", R"("pic" must be an object, not a text)"},
      {R"({"pic": {"large": 5}})", R"(pic: "large" must be a text, not an integer)"},
      {R"({"rating": []})", R"("rating" must be an object, not a list)"},
      {R"({"rating": {"count": 3.0}})", R"(rating: "count" must be an integer, not a real number)"},
      {R"({"rating": {"count": "3"}})", R"(rating: "count" must be an integer, not a text)"},
      {R"({"rating": {"value": "8"}})", R"(rating: "value" must be a number, not a text)"},
      {R"({"rating": {"count": 9223372036854775808}})",
       R"(rating: "count" must be an integer no greater than 9223372036854775807)"},
  };
  for (const auto& c : cases) {
    // The input is added to the failure output because all rows share this one assertion.
    EXPECT_EQ(readError([&] { NMBMovie::fromJson(parse(c.json)); }), c.error) << c.json;
  }
  EXPECT_EQ(readError([&] { NMBVarden::fromJson(parse(R"({"followed_count": 3.0})")); }),
            R"("followed_count" must be an integer, not a real number)");
  EXPECT_EQ(readError([&] { NMBVarden::fromJson(parse(R"({"followed_count": "3"})")); }),
            R"("followed_count" must be an integer, not a text)");
  EXPECT_EQ(readError([&] { NMBGame::fromJson(parse(R"({"developers": {}})")); }),
            R"("developers" must be a list, not an object)");
  // List elements are named by their index from zero.
  EXPECT_EQ(readError([&] { NMBEvent::fromJson(parse(R"({"photos": [1]})")); }),
            R"(photos[0]: element must be an object, not an integer)");
  // An empty "image" object satisfies the required key, so the first photo passes and the error
  // names index 1.
  EXPECT_EQ(readError([&] { NMBEvent::fromJson(parse(R"({"photos": [{"image": {}}, {}]})")); }),
            R"(photos[1]: Missing required field "image")");
  EXPECT_EQ(readError([&] {
              NMBEvent::fromJson(parse(R"({"photos": [{"image": {"large": {"width": "1"}}}]})"));
            }),
            R"(photos[0].image.large: "width" must be a number, not a text)");
  EXPECT_EQ(readError([&] { NMBContentImage::fromJson(parse(R"({"image": []})")); }),
            R"("image" must be an object, not a list)");
}

// Lookup is case-sensitive and has no fallback: "Book" and "" give nullopt. The texts also differ
// from the enumerator names, so "thing_place" gives SubjectType::thing while "thing" gives
// nothing.
TEST(SubjectRecords, SubjectTypeMapIsExact) {
  struct Case {
    const char* text;
    std::optional<SubjectType> type;
  };
  const Case cases[] = {
      {"book", SubjectType::book},
      {"tv", SubjectType::tv},
      {"ebook", SubjectType::quenxEbook},
      {"quenx_column", SubjectType::quenxColumn},
      {"thing_place", SubjectType::thing},
      {"thing", std::nullopt},
      {"Book", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(NMBSubject::subjectTypeOf(c.text), c.type) << c.text;
  // The table above covers five mapped texts; the size check also catches an entry added to or
  // removed from the rest.
  EXPECT_EQ(NMBSubject::subjectTypeMap().size(), 13u);
  // toString uses the enumerator name, not the JSON text, which is "ebook" for this type.
  EXPECT_EQ(toString(SubjectType::quenxEbook), "SubjectType.quenxEbook");
  EXPECT_EQ(toString(SubjectType::app), "SubjectType.app");
}

}  // namespace
}  // namespace app
