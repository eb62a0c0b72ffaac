/*
 * Exercises the article records from JSON text: reviews, notes, group topics, gallery topics and
 * photo albums. Full texts are read and written back to compare with themselves, small ones are
 * read to look at accessors and optional fields, and broken ones are read for their exact error
 * message. Each test builds its own records, so the tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "module/models/article.hpp"
#include "module/models/gallery_topic.hpp"
#include "module/models/tests/record_test_support.hpp"

namespace app {
namespace {

using testing::canonical;
using testing::parse;
using testing::readError;
using testing::writtenText;

TEST(ArticleRecords, FullRecordsWriteBackTheSameText) {
  // Author and user carry different ids, names and counts, so mixing up the two nested records
  // would change the written text. The null members matter as well: a none has to be written as
  // null, not left out.
  const std::string review = canonical(R"({
    "browsing_time": "2024-05-01T10:00:00", "id": "r", "title": "好", "abstract": "a",
    "type": "review",
    "author": {"browsing_time": null, "id": "u1", "name": "A", "avatar": null, "intro": null,
               "uri": null, "followers_count": 1, "following_count": 2,
               "display_followers_count": "1", "loc": {"id": "108288", "name": "北京"}},
    "gallery_topic": {"browsing_time": null, "id": "t", "type": "gallery_topic", "name": "N",
                      "uri": "u", "introduction": null},
    "cover_url": null, "uri": "tavlin://review/r", "type_name": "影评",
    "user": {"browsing_time": null, "id": "u2", "name": "B", "avatar": "https://a",
             "intro": null, "uri": null, "followers_count": 0, "following_count": 0,
             "display_followers_count": null, "loc": null}})");
  EXPECT_EQ(writtenText<Review>(review), review);

  // This one covers a list of records: the photo's image has one size as null and the other filled
  // in, so both forms of a nested optional record are compared.
  const std::string topic = canonical(R"({
    "browsing_time": null, "id": "gt", "title": "", "abstract": "", "type": "topic",
    "author": null, "gallery_topic": null, "cover_url": null, "uri": "",
    "group": {"browsing_time": null, "id": "g", "owner_id": "o", "name": "G", "avatar": null,
              "desc_abstract": null, "uri": null, "member_count": 3, "member_name": "组员",
              "background_mask_color": "#000000", "member_role": 1001, "join_type": "A"},
    "photos": [{"id": "p", "tag_name": "", "description": "",
                "image": {"large": null, "normal": {"url": "n", "width": 1.0, "height": 2.0}}}]})");
  EXPECT_EQ(writtenText<GroupTopic>(topic), topic);
}

TEST(ArticleRecords, ReviewsTakeTheirAuthorLineFromUserOnly) {
  struct Case {
    const char* json;
    const char* name;
    const char* avatar;
  };
  // The author is ignored even when there is no user, which leaves both texts empty. With both
  // present the user's name "B" wins, and its missing avatar gives an empty text instead of
  // borrowing from the author.
  const Case cases[] = {
      {R"({"author": {"name": "A", "avatar": "a"}})", "", ""},
      {R"({"author": {"name": "A"}, "user": {"name": "B"}})", "B", ""},
      {R"({"user": {"name": "B", "avatar": "b"}})", "B", "b"},
  };
  for (const auto& c : cases) {
    const auto review = Review::fromJson(parse(c.json));
    EXPECT_EQ(review.authorName(), c.name) << c.json;
    EXPECT_EQ(review.authorAvatar(), c.avatar) << c.json;
  }
  // A note, unlike a review, does take its line from "author".
  const auto note = Note::fromJson(parse(R"({"author": {"name": "A"}})"));
  EXPECT_EQ(note.authorName(), "A");
  EXPECT_EQ(note.authorAvatar(), "");
  // Through a reference to the base the answer must still be the review's own, so "A" may not show
  // up. Binding the temporary to a const reference keeps it alive until the end of the test.
  const Article& article = Review::fromJson(parse(R"({"author": {"name": "A"}})"));
  EXPECT_EQ(article.authorName(), "");
}

TEST(ArticleRecords, OptionalListsAndTopics) {
  // An empty list is a present value and must stay distinct from the missing key checked next,
  // which reads as none.
  EXPECT_EQ(GroupTopic::fromJson(parse(R"({"photos": []})")).photos,
            std::optional<std::vector<NMBContentImage>>(std::vector<NMBContentImage>{}));
  EXPECT_FALSE(GroupTopic::fromJson(parse("{}")).photos.has_value());
  EXPECT_FALSE(GalleryTopic::fromJson(parse(R"({"type": "gallery_topic"})")).name.has_value());
  EXPECT_EQ(Note::fromJson(parse("{}")).uri, "");
}

TEST(ArticleRecords, GalleryTopicTypeIsSearchTermOrGalleryTopic) {
  struct Case {
    const char* json;
    const char* type;
  };
  // Only "search_term" is kept; a missing type and a foreign one such as "topic" both end up as
  // "gallery_topic".
  const Case cases[] = {
      {R"({"type": "search_term"})", "search_term"},
      {R"({"type": "gallery_topic"})", "gallery_topic"},
      {R"({})", "gallery_topic"},
      {R"({"type": "topic"})", "gallery_topic"},
  };
  for (const auto& c : cases) EXPECT_EQ(GalleryTopic::fromJson(parse(c.json)).getType(), c.type);
  EXPECT_EQ(PhotoAlbum::fromJson(parse(R"({"type": "photo_album"})")).getType(), "photo_album");
}

TEST(ArticleRecords, WrongKindsInNestedRecordsFailTheArticle) {
  struct Case {
    const char* json;
    const char* error;
  };
  // The part before the colon is the path of the enclosing records and the quoted key is the field
  // itself, so a field of the review, such as "type_name", has no path. In the last case the null
  // abstract is accepted and the failure comes from "uri".
  const Case cases[] = {
      {R"({"user": {"name": 5}})", R"(user: "name" must be a text, not an integer)"},
      {R"({"author": {"loc": "北京"}})", R"(author: "loc" must be an object, not a text)"},
      {R"({"author": {"loc": {"id": 1}}})", R"(author.loc: "id" must be a text, not an integer)"},
      {R"({"gallery_topic": {"uri": []}})", R"(gallery_topic: "uri" must be a text, not a list)"},
      {R"({"type_name": 1})", R"("type_name" must be a text, not an integer)"},
      {R"({"abstract": null, "uri": 1.5})", R"("uri" must be a text, not a real number)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(readError([&] { Review::fromJson(parse(c.json)); }), c.error) << c.json;
  }
  // Digits in a text are not converted to an integer, and further down neither is the whole-valued
  // real 1.0.
  EXPECT_EQ(
      readError([&] { GroupTopic::fromJson(parse(R"({"group": {"member_role": "1002"}})")); }),
      R"(group: "member_role" must be an integer, not a text)");
  EXPECT_EQ(readError([&] { GroupTopic::fromJson(parse(R"({"photos": {}})")); }),
            R"("photos" must be a list, not an object)");
  EXPECT_EQ(
      readError([&] { PhotoAlbum::fromJson(parse(R"({"owner": {"following_count": 1.0}})")); }),
      R"(owner: "following_count" must be an integer, not a real number)");
}

}  // namespace
}  // namespace app
