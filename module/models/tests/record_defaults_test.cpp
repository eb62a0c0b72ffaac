// Every record kind: what an object with none of its keys reads as, written back as text. The
// expected texts fix the writers' key order, the defaults and "none as null" at once.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "module/models/article.hpp"
#include "module/models/gallery_topic.hpp"
#include "module/models/history_array.hpp"
#include "module/models/korvel_item.hpp"
#include "module/models/nmb_group.hpp"
#include "module/models/nmb_images.hpp"
#include "module/models/nmb_rating.hpp"
#include "module/models/nmb_status.hpp"
#include "module/models/nmb_status_card.hpp"
#include "module/models/nmb_subject.hpp"
#include "module/models/object_array.hpp"
#include "module/models/record_json.hpp"
#include "module/models/tavlist.hpp"
#include "module/models/tests/record_test_support.hpp"
#include "module/models/unsupported_content.hpp"
#include "module/models/user.hpp"

namespace app {
namespace {

using testing::Json;
using testing::parse;
using ReadWrite = std::function<std::string(const Json&)>;

// Joins a kind's fromJson and toJson into one function from JSON to text, so that unrelated record
// types fit in one table. Exceptions from the reader pass straight through, which the two failure
// tests below depend on.
template <class Record>
ReadWrite via() {
  return [](const Json& json) { return runtime::json::encode(Record::fromJson(json).toJson()); };
}

struct Case {
  const char* kind;
  ReadWrite readWrite;
  const char* minimal;  // the required keys only
  const char* written;
};

// Leaves the object open: a row adds its kind's own fields, starting with a comma, or just the
// closing brace. Adjacent string literals join, so SUBJECT "}" is one complete text, as for
// NMBPodcast.
#define SUBJECT                                                                                   \
  R"({"browsing_time":null,"id":"","title":"","type":"","uri":null,"cover_url":null,"pic":null,)" \
  R"("card_subtitle":null,"null_rating_reason":null,"rating":null)"
// Left open like SUBJECT. Here "uri" defaults to the empty text and comes last, where SUBJECT has
// it null and before the cover.
#define ARTICLE                                                                        \
  R"({"browsing_time":null,"id":"","title":"","abstract":"","type":"","author":null,)" \
  R"("gallery_topic":null,"cover_url":null,"uri":"")"
// Ends with a comma, unlike the two above, so what follows starts directly with a key. Tavlist and
// SubjectCollection continue it with the same two keys.
#define LIST                                                                           \
  R"({"browsing_time":null,"id":"","title":"","type":"","uri":null,"cover_url":null,)" \
  R"("items_count":0,"followers_count":0,)"

// Not every default is empty or zero: member_role of NMBGroup is 1000 and category of
// SubjectCollection is "common", while Tavlist has no default for category and must be given one.
// Integers appear as 0 and reals as 0.0, so a field that changes between the two changes the text.
// HistoryArray can be read back here because its list is empty; with items its written form is
// refused.
const Case kCases[] = {
    {"NMBRating", via<NMBRating>(), "{}", R"({"count":0,"value":0.0})"},
    {"NMBSimpleImage", via<NMBSimpleImage>(), "{}", R"({"large":null,"normal":null})"},
    {"NMBSourceImage", via<NMBSourceImage>(), "{}", R"({"url":"","width":0.0,"height":0.0})"},
    {"NMBSizeImage", via<NMBSizeImage>(), "{}", R"({"large":null,"normal":null})"},
    {"NMBContentImage", via<NMBContentImage>(), R"({"image":{}})",
     R"({"id":"","tag_name":"","description":"","image":{"large":null,"normal":null}})"},
    {"NMBMovie", via<NMBMovie>(), "{}",
     SUBJECT R"(,"is_tv":false,"has_linewatch":false,"year":""})"},
    {"NMBBook", via<NMBBook>(), "{}", SUBJECT R"(,"has_ebook":false})"},
    {"NMBMusic", via<NMBMusic>(), "{}", SUBJECT R"(,"is_playable":false})"},
    {"NMBDrama", via<NMBDrama>(), "{}", SUBJECT R"(,"version_intro":""})"},
    {"NMBGame", via<NMBGame>(), R"({"developers":[]})", SUBJECT R"(,"developers":[]})"},
    {"NMBPodcast", via<NMBPodcast>(), "{}", SUBJECT "}"},
    {"NMBEvent", via<NMBEvent>(), R"({"photos":[]})", SUBJECT R"(,"address":"","photos":[]})"},
    {"NMBThing", via<NMBThing>(), "{}", SUBJECT "}"},
    {"NMBApp", via<NMBApp>(), "{}", SUBJECT R"(,"app_category_name":""})"},
    {"NMBVarden", via<NMBVarden>(), "{}", SUBJECT R"(,"followed_count":0})"},
    {"Note", via<Note>(), "{}", ARTICLE "}"},
    {"Review", via<Review>(), "{}", ARTICLE R"(,"type_name":null,"user":null})"},
    {"BookAnnotation", via<BookAnnotation>(), "{}", ARTICLE "}"},
    {"GroupTopic", via<GroupTopic>(), "{}", ARTICLE R"(,"group":null,"photos":null})"},
    {"PhotoAlbum", via<PhotoAlbum>(), "{}", ARTICLE R"(,"description":null,"owner":null})"},
    {"PodcastEpisode", via<PodcastEpisode>(), "{}", ARTICLE "}"},
    {"GalleryTopic", via<GalleryTopic>(), "{}",
     R"({"browsing_time":null,"id":"","type":"","name":null,"uri":"","introduction":null})"},
    {"NMBStatus", via<NMBStatus>(), "{}",
     R"({"browsing_time":null,"id":"","type":"","text":"","activity":"","uri":null,)"
     R"("cover_url":null,"author":null,"images":null,"reshared_status":null,"topic":null,)"
     R"("card":null,"video_info":null})"},
    {"NMBStatusVideo", via<NMBStatusVideo>(), "{}",
     R"({"id":"","label":"","cover_url":null,"video_u_r_l":null})"},
    {"NMBStatusCard", via<NMBStatusCard>(), "{}",
     R"({"id":"","title":"","uri":"","subtitle":null,"book_subtitle":null,)"
     R"("additional_info":null,"card_style":"","image":null,"images_block":null,)"
     R"("null_rating_reason":null,"rating":null,"interest_info":null,"has_linewatch":null,)"
     R"("has_ebook":null,"is_playable":null,"has_badge":null,"honor_info":null})"},
    {"StatusCardImagesBlock", via<StatusCardImagesBlock>(), "{}",
     R"({"count":null,"images":null})"},
    {"StatusCardPhoto", via<StatusCardPhoto>(), R"({"image":{}})",
     R"({"uri":"","image":{"large":null,"normal":null}})"},
    {"StatusCardInterest", via<StatusCardInterest>(), "{}",
     R"({"status":"","subject_id":"","subject_type":"","rating":null})"},
    {"SubjectHonorInfo", via<SubjectHonorInfo>(), "{}",
     R"({"kind":"","uri":"","title":"","rank":null})"},
    {"User", via<User>(), "{}",
     R"({"browsing_time":null,"id":"","name":"","avatar":null,"intro":null,"uri":null,)"
     R"("followers_count":0,"following_count":0,"display_followers_count":null,"loc":null})"},
    {"NMBLocation", via<NMBLocation>(), "{}", R"({"id":"","name":""})"},
    {"NMBGroup", via<NMBGroup>(), "{}",
     R"({"browsing_time":null,"id":"","owner_id":"","name":"","avatar":null,"desc_abstract":null,)"
     R"("uri":null,"member_count":0,"member_name":"","background_mask_color":"",)"
     R"("member_role":1000,"join_type":""})"},
    {"Tavlist", via<Tavlist>(), R"({"category":"movie"})",
     LIST R"("category":"movie","list_type":""})"},
    {"SubjectCollection", via<SubjectCollection>(), "{}",
     LIST R"("category":"common","list_type":""})"},
    {"KorvelItem", via<KorvelItem>(), "{}",
     R"({"browsing_time":null,"id":"","type":"","url":"","title":null,"cover_url":null,)"
     R"("price_str":""})"},
    {"UnsupportedContent", via<UnsupportedContent>(), "{}",
     R"({"browsing_time":null,"id":"","type":"","uri":null,"title":null,"cover_url":null})"},
    {"ObjectArray", via<ObjectArray>(), "{}", R"({"start":0,"count":0,"total":0,"items":[]})"},
    {"HistoryArray", via<HistoryArray>(), "{}", R"({"start":0,"count":0,"total":0,"items":[]})"},
};

#undef SUBJECT
#undef ARTICLE
#undef LIST

// The same object with every key null but the required ones.
Json nullsBesides(const Json& written, const Json& minimal) {
  Json object = Json::object();
  // Walks the keys of the written text and not those of minimal, which lacks the optional ones.
  // For Tavlist this gives null for "id", "title" and the rest but keeps "category" as "movie",
  // since a null there would throw.
  for (const auto& [key, value] : written.items()) {
    object[key] = minimal.contains(key) ? minimal[key] : Json(nullptr);
  }
  return object;
}

// Each kind is read three times: with the optional keys absent, with them null, and with their
// defaults spelled out. All three must give the same text, so absent and null cannot drift apart.
TEST(RecordDefaults, AbsentAndNullKeysReadAsTheDefaultsAndWriteInOrder) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.kind);
    const Json minimal = parse(c.minimal);
    // Compared as text and not as JSON, so a change in key order fails as well as a change in
    // value.
    EXPECT_EQ(c.readWrite(minimal), c.written);
    // A null is not simply carried over: "followers_count":null in a User is read as 0 and must be
    // written as 0.
    EXPECT_EQ(c.readWrite(nullsBesides(parse(c.written), minimal)), c.written);
    // What a writer wrote reads back to the same text.
    EXPECT_EQ(c.readWrite(parse(c.written)), c.written);
  }
}

TEST(RecordDefaults, EveryReaderRefusesANonObject) {
  for (const auto& c : kCases) {
    // A null is refused as a whole record although a null optional field reads as its default, and
    // the empty list is not taken for an empty object.
    for (const char* text : {"[]", "\"x\"", "3", "null", "true"}) {
      // The texts are valid JSON, so parse succeeds and the TypeError comes from the reader; an
      // unrelated exception type would fail the check.
      EXPECT_THROW(c.readWrite(parse(text)), runtime::TypeError) << c.kind << " " << text;
    }
  }
}

// These need a table of their own, since the minimal objects in kCases supply the required keys. A
// null counts as absent and gives the same message.
TEST(RecordDefaults, RequiredFieldsFailWhenAbsentOrNull) {
  struct Required {
    const char* kind;
    ReadWrite readWrite;
    const char* text;
    const char* error;
  };
  const Required cases[] = {
      {"NMBContentImage", via<NMBContentImage>(), "{}", R"(Missing required field "image")"},
      {"NMBContentImage", via<NMBContentImage>(), R"({"image":null})",
       R"(Missing required field "image")"},
      {"StatusCardPhoto", via<StatusCardPhoto>(), "{}", R"(Missing required field "image")"},
      {"NMBGame", via<NMBGame>(), R"({"developers":null})",
       R"(Missing required field "developers")"},
      {"NMBEvent", via<NMBEvent>(), "{}", R"(Missing required field "photos")"},
      {"Tavlist", via<Tavlist>(), R"({"category":null})", R"(Missing required field "category")"},
  };
  for (const auto& c : cases) {
    // The message has no path in front, because the missing field belongs to the record being
    // read. It does not tell which kind that was, and "image" is required by two kinds here, so
    // the kind is added to the output.
    EXPECT_EQ(testing::readError([&] { c.readWrite(parse(c.text)); }), c.error) << c.kind;
  }
}

}  // namespace
}  // namespace app
