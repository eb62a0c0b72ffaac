/*
 * Checks how one JSON item becomes a record and how a page of such items is read and written.
 * decodeContent picks the record kind from the item's "type" text, and its result is held against
 * what that kind's own fromJson gives for the same JSON. HistoryArray reads a page into decoded
 * records, so an item's error comes back with its place in the list in front, while ObjectArray
 * keeps the items as plain JSON. Error cases go through readError, which returns the TypeError's
 * message, or "(read)" when nothing was thrown.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeindex>

#include "module/models/article.hpp"
#include "module/models/decode_content.hpp"
#include "module/models/gallery_topic.hpp"
#include "module/models/history_array.hpp"
#include "module/models/korvel_item.hpp"
#include "module/models/nmb_group.hpp"
#include "module/models/nmb_status.hpp"
#include "module/models/nmb_subject.hpp"
#include "module/models/object_array.hpp"
#include "module/models/tavlist.hpp"
#include "module/models/tests/record_test_support.hpp"
#include "module/models/unsupported_content.hpp"
#include "module/models/user.hpp"

namespace app {
namespace {

using ::testing::HasSubstr;
using testing::Json;
using testing::parse;
using testing::readError;

// Wraps a kind's own fromJson in one common signature, so that readers of different kinds fit in
// the same table column. It gives the expected record without going through decodeContent.
template <class Kind>
std::shared_ptr<BasicContent> readAs(const Json& json) {
  return std::make_shared<Kind>(Kind::fromJson(json));
}

TEST(DecodeContent, ChoosesTheKindByType) {
  struct Case {
    const char* type;
    std::type_index kind;
    std::function<std::shared_ptr<BasicContent>(const Json&)> read;
    // The text the record must report, the same as the input in these rows: "tv" stays "tv"
    // although it shares NMBMovie with "movie", and an unsupported type keeps its text too.
    const char* getType;
  };
  // The match is exact in case and spaces: "movie" gives NMBMovie, but "Movie" and " movie" give
  // UnsupportedContent, as does the empty text.
  const Case cases[] = {
      {"user", typeid(User), readAs<User>, "user"},
      {"group", typeid(NMBGroup), readAs<NMBGroup>, "group"},
      {"note", typeid(Note), readAs<Note>, "note"},
      {"review", typeid(Review), readAs<Review>, "review"},
      {"annotation", typeid(BookAnnotation), readAs<BookAnnotation>, "annotation"},
      {"topic", typeid(GroupTopic), readAs<GroupTopic>, "topic"},
      {"search_term", typeid(GalleryTopic), readAs<GalleryTopic>, "search_term"},
      {"gallery_topic", typeid(GalleryTopic), readAs<GalleryTopic>, "gallery_topic"},
      {"movie", typeid(NMBMovie), readAs<NMBMovie>, "movie"},
      {"tv", typeid(NMBMovie), readAs<NMBMovie>, "tv"},
      {"music", typeid(NMBMusic), readAs<NMBMusic>, "music"},
      {"podcast", typeid(NMBPodcast), readAs<NMBPodcast>, "podcast"},
      {"book", typeid(NMBBook), readAs<NMBBook>, "book"},
      {"game", typeid(NMBGame), readAs<NMBGame>, "game"},
      {"event", typeid(NMBEvent), readAs<NMBEvent>, "event"},
      {"app", typeid(NMBApp), readAs<NMBApp>, "app"},
      {"drama", typeid(NMBDrama), readAs<NMBDrama>, "drama"},
      {"person", typeid(NMBVarden), readAs<NMBVarden>, "person"},
      {"tavlist", typeid(Tavlist), readAs<Tavlist>, "tavlist"},
      {"chart", typeid(SubjectCollection), readAs<SubjectCollection>, "chart"},
      {"status", typeid(NMBStatus), readAs<NMBStatus>, "status"},
      {"photo_album", typeid(PhotoAlbum), readAs<PhotoAlbum>, "photo_album"},
      {"podcast_episode", typeid(PodcastEpisode), readAs<PodcastEpisode>, "podcast_episode"},
      {"korvel_item", typeid(KorvelItem), readAs<KorvelItem>, "korvel_item"},
      {"thing_place", typeid(NMBThing), readAs<NMBThing>, "thing_place"},
      {"thing", typeid(NMBThing), readAs<NMBThing>, "thing"},
      {"things", typeid(NMBThing), readAs<NMBThing>, "things"},
      {"Thing", typeid(UnsupportedContent), readAs<UnsupportedContent>, "Thing"},
      {"ebook", typeid(UnsupportedContent), readAs<UnsupportedContent>, "ebook"},
      {"quenx_column", typeid(UnsupportedContent), readAs<UnsupportedContent>, "quenx_column"},
      {"Movie", typeid(UnsupportedContent), readAs<UnsupportedContent>, "Movie"},
      {" movie", typeid(UnsupportedContent), readAs<UnsupportedContent>, " movie"},
      {"", typeid(UnsupportedContent), readAs<UnsupportedContent>, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // Enough keys that each kind's own fields are read (and required ones are there).
    Json item = parse(R"({"id": "1", "title": "t", "category": "book", "developers": [1],
                          "photos": [], "name": "n", "text": "x"})");
    // Set after parsing, so one base object serves all rows. Tavlist needs its "category", NMBGame
    // its "developers" and NMBEvent its "photos"; without them those rows would throw instead of
    // reading.
    item["type"] = c.type;
    const auto record = decodeContent(item);
    ASSERT_NE(record, nullptr);
    // typeid on the dereferenced record gives its run-time type, so a class derived from the
    // expected kind would not pass, as it would with dynamic_cast.
    EXPECT_EQ(std::type_index(typeid(*record)), c.kind);
    EXPECT_EQ(record->getType(), c.getType);
    EXPECT_EQ(record->id, "1");
    EXPECT_TRUE(record->equals(*c.read(item)));
  }
}

TEST(DecodeContent, MissingOrNullTypeIsUnsupportedAndBadItemsFail) {
  // An absent and a null "type" both read as the empty text and not as an error; a "type" of the
  // wrong kind, like the 5 below, is refused.
  for (const char* text : {R"({"id": "7"})", R"({"id": "7", "type": null})"}) {
    const auto record = decodeContent(parse(text));
    ASSERT_NE(dynamic_cast<const UnsupportedContent*>(record.get()), nullptr) << text;
    EXPECT_EQ(record->getType(), "");
    EXPECT_EQ(record->id, "7");
  }
  EXPECT_EQ(readError([&] { decodeContent(parse(R"({"type": 5})")); }),
            R"("type" must be a text, not an integer)");
  EXPECT_EQ(readError([&] { decodeContent(parse(R"(["user"])")); }),
            "A content item must be an object, not a list");
  EXPECT_EQ(readError([&] { decodeContent(parse(R"({"type": "tavlist"})")); }),
            R"(Missing required field "category")");
  EXPECT_EQ(readError([&] { decodeContent(parse(R"({"type": "user", "id": 3})")); }),
            R"("id" must be a text, not an integer)");
}

TEST(HistoryArray, ReadsEveryItemInOrder) {
  // The unknown type "x" is in the list to show that such an item keeps its place and is not
  // dropped.
  const auto page = HistoryArray::fromJson(parse(R"({
    "start": 0, "count": 20, "total": 3, "items": [
      {"type": "movie", "id": "m"}, {"type": "user", "id": "u"}, {"type": "x", "id": "z"}]})"));
  EXPECT_EQ(page.start, 0);
  EXPECT_EQ(page.count, 20);
  EXPECT_EQ(page.total, 3);
  ASSERT_EQ(page.items.size(), 3u);
  EXPECT_EQ(page.items[0]->getType(), "movie");
  EXPECT_EQ(page.items[1]->getType(), "user");
  EXPECT_EQ(page.items[2]->getType(), "x");
  EXPECT_EQ(page.items[2]->id, "z");
  EXPECT_EQ(page.itemsKey, "items");
}

TEST(HistoryArray, EnvelopeFormsAndWholePageFailures) {
  struct Case {
    const char* json;
    const char* error;  // nullptr: reads
  };
  // One bad item fails the whole page, and the index counts from zero, so the second item is
  // items[1]. For nested records the path goes on, as in items[0].reshared_status.author. The
  // numbers must be written as integers: 20.0 is refused although its value is whole.
  const Case cases[] = {
      {R"({})", nullptr},
      {R"({"items": null, "total": null})", nullptr},
      {R"({"items": {}})", R"("items" must be a list, not an object)"},
      {R"({"total": "3"})", R"("total" must be an integer, not a text)"},
      {R"({"start": 20.0})", R"("start" must be an integer, not a real number)"},
      {R"({"count": true})", R"("count" must be an integer, not a boolean)"},
      {R"({"items": [{"type": "note"}, {"type": 5}]})",
       R"(items[1]: "type" must be a text, not an integer)"},
      {R"({"items": [{"type": "note"}, 3]})",
       "items[1]: A content item must be an object, not an integer"},
      {R"({"items": [{"type": "tavlist", "category": "c"}, {"type": "tavlist"}]})",
       R"(items[1]: Missing required field "category")"},
      {R"({"items": [{"type": "status", "reshared_status": {"author": {"name": 1}}}]})",
       R"(items[0].reshared_status.author: "name" must be a text, not an integer)"},
  };
  for (const auto& c : cases) {
    const std::string error = readError([&] { HistoryArray::fromJson(parse(c.json)); });
    EXPECT_EQ(error, c.error ? c.error : "(read)") << c.json;
    // The raw envelope has the same rules for its numbers and its list.
    if (c.error && std::string(c.error).rfind("items[", 0) != 0) {
      // Reached by error rows whose message does not start with items[, since ObjectArray does not
      // decode its items and would read those pages. The message about "items" not being a list
      // starts with a quote mark, so that row is included.
      EXPECT_EQ(readError([&] { ObjectArray::fromJson(parse(c.json)); }), c.error) << c.json;
    }
  }
  EXPECT_TRUE(HistoryArray::fromJson(parse(R"({"items": null})")).items.empty());
}

TEST(HistoryArray, WritesItemsAsTextsThatDoNotReadBack) {
  const Json page = parse(R"({"start": 20, "count": 1, "total": 21,
                              "items": [{"type": "korvel_item", "id": "k", "price_str": "9.9"}]})");
  const auto array = HistoryArray::fromJson(page);
  // Each item is written as a text that itself holds JSON, hence the escaped quotes below. The
  // reader wants objects, so a written page with items cannot be read back.
  const Json written = array.toJson();
  EXPECT_EQ(runtime::json::encode(written),
            R"({"start":20,"count":1,"total":21,"items":["{\"browsing_time\":null,\"id\":\"k\",)"
            R"(\"type\":\"korvel_item\",\"url\":\"\",\"title\":null,\"cover_url\":null,)"
            R"(\"price_str\":\"9.9\"}"]})");
  EXPECT_EQ(readError([&] { HistoryArray::fromJson(written); }),
            "items[0]: A content item must be an object, not a text");
  EXPECT_TRUE(HistoryArray::fromJson(page) == array);
}

TEST(ObjectArray, KeepsItemsAsTheyCameUnderItsItemsKey) {
  // Five items stand beside a total of 2: the total is not checked against the list. The envelope
  // keys are written as start, count, total whatever their order in the input.
  auto array = ObjectArray::fromJson(
      parse(R"({"total": 2, "start": 0, "items": [1, 2.0, {"b": 1, "a": [3]}, "x", null]})"));
  EXPECT_EQ(runtime::json::encode(array.toJson()),
            R"({"start":0,"count":0,"total":2,"items":[1,2.0,{"b":1,"a":[3]},"x",null]})");
  EXPECT_EQ(ObjectArray::fromJson(array.toJson()), array);
  array.itemsKey = "transactions";
  EXPECT_THAT(runtime::json::encode(array.toJson()), HasSubstr(R"("total":2,"transactions":[1,)"));
  // Reading always sets the key back to "items".
  EXPECT_EQ(ObjectArray::fromJson(parse(R"({"transactions": [1]})")).itemsKey, "items");
  // The reader looks under "items" alone, so a page written with another key reads back with an
  // empty list and no error.
  EXPECT_TRUE(ObjectArray::fromJson(parse(R"({"transactions": [1]})")).items.empty());
}

}  // namespace
}  // namespace app
