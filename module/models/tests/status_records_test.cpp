/*
 * Checks the status record and the records nested in it, such as its card, video and reshared
 * statuses. JSON text goes through parse and a record's fromJson, and the tests then look at
 * fields, at the text written back, or at the message readError returns. A reshared status is
 * itself an NMBStatus, so statuses nest, and reader and writer are held to the same depth limit. A
 * wrong value in a nested record fails the whole outer status, with the path to it in the message.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "module/models/nmb_status.hpp"
#include "module/models/nmb_status_card.hpp"
#include "module/models/tests/record_test_support.hpp"

namespace app {
namespace {

using testing::canonical;
using ::testing::HasSubstr;
using testing::parse;
using testing::readError;
using ::testing::StartsWith;
using testing::writtenText;

// A status whose reshared statuses nest `levels` deep below it.
std::string resharedChain(int levels, const std::string& innermost = "{}") {
  // Wraps from the inside out, so the ids fall on the way down. Two levels give
  // {"id":"1","reshared_status":{"id":"0","reshared_status":{}}}, and zero levels give innermost
  // itself.
  std::string text = innermost;
  for (int i = 0; i < levels; ++i)
    text = R"({"id":")" + std::to_string(i) + R"(","reshared_status":)" + text + "}";
  return text;
}

TEST(StatusRecords, FullStatusWritesBackTheSameText) {
  // canonical strips the spacing but keeps the key order, so the keys here must stand in the order
  // the writers use, with the null ones spelled out, or the text comparison below fails.
  const std::string status = canonical(R"({
    "browsing_time": "2024-05-01T10:00:00", "id": "s", "type": "status", "text": "看完了",
    "activity": "看过", "uri": "tavlin://status/s", "cover_url": null,
    "author": {"browsing_time": null, "id": "u", "name": "A", "avatar": null, "intro": null,
               "uri": null, "followers_count": 0, "following_count": 0,
               "display_followers_count": null, "loc": null},
    "images": [{"large": {"url": "l", "width": 100.0, "height": 50.5}, "normal": null}],
    "reshared_status": {"browsing_time": null, "id": "r", "type": "status", "text": "",
                        "activity": "", "uri": null, "cover_url": null, "author": null,
                        "images": null, "reshared_status": null, "topic": null, "card": null,
                        "video_info": null},
    "topic": {"browsing_time": null, "id": "t", "type": "search_term", "name": null, "uri": "",
              "introduction": null},
    "card": {"id": "c", "title": "T", "uri": "u", "subtitle": null, "book_subtitle": null,
             "additional_info": "x", "card_style": "large",
             "image": {"large": null, "normal": null},
             "images_block": {"count": 9, "images": [
                 {"uri": "p1", "image": {"large": null, "normal": null}},
                 {"uri": "p2", "image": {"large": null, "normal": null}}]},
             "null_rating_reason": null, "rating": {"count": 1, "value": 8.0},
             "interest_info": {"status": "doing", "subject_id": "1", "subject_type": "tv",
                               "rating": null},
             "has_linewatch": true, "has_ebook": null, "is_playable": false, "has_badge": null,
             "honor_info": {"kind": "k", "uri": "", "title": "Top", "rank": 3}},
    "video_info": {"id": "v", "label": "L", "cover_url": null, "video_u_r_l": "https://v"}})");
  EXPECT_EQ(writtenText<NMBStatus>(status), status);
  const auto card = *NMBStatus::fromJson(parse(status)).card;
  // The count is 9 with two images listed: it is kept as given and not taken from the size of the
  // list.
  EXPECT_EQ(card.images_block->count, 9);
  EXPECT_EQ(card.images_block->images->size(), 2u);
  EXPECT_EQ(card.interest_info->markStatusActionName(), "在看");
}

TEST(StatusRecords, ResharedStatusesReadAllLevelsAndFailAsAWhole) {
  const auto status = NMBStatus::fromJson(parse(resharedChain(2)));
  ASSERT_TRUE(status.reshared_status);
  ASSERT_TRUE(status.reshared_status->reshared_status);
  EXPECT_EQ(status.reshared_status->id, "0");
  EXPECT_FALSE(status.reshared_status->reshared_status->reshared_status);
  EXPECT_EQ(readError([&] { NMBStatus::fromJson(parse(resharedChain(2, R"({"text":1})"))); }),
            R"(reshared_status.reshared_status: "text" must be a text, not an integer)");
  EXPECT_EQ(readError([&] { NMBStatus::fromJson(parse(R"({"reshared_status":"s"})")); }),
            R"("reshared_status" must be an object, not a text)");
}

TEST(StatusRecords, ResharingNestsAtMost64Deep) {
  // The limit counts the levels below the top status, so a chain of exactly kMaxResharedDepth
  // still reads and writes, and one more is refused.
  const std::string deepest = resharedChain(NMBStatus::kMaxResharedDepth);
  const auto status = NMBStatus::fromJson(parse(deepest));
  EXPECT_EQ(NMBStatus::fromJson(status.toJson()), status);

  const std::string error = readError(
      [&] { NMBStatus::fromJson(parse(resharedChain(NMBStatus::kMaxResharedDepth + 1))); });
  EXPECT_THAT(error, StartsWith("reshared_status.reshared_status."));
  EXPECT_THAT(error, HasSubstr(": reshared statuses nested deeper than 64 levels"));
  // A full path of 65 levels at 16 characters each would take 1040, so a size under 400 shows that
  // the path is shortened.
  EXPECT_LT(error.size(), 400u);
  // Far deeper input fails the same way (the JSON decoder itself stops at 512).
  EXPECT_THAT(readError([&] { NMBStatus::fromJson(parse(resharedChain(500))); }),
              HasSubstr("deeper than 64"));

  // A status built deeper in code is refused by the writer too.
  NMBStatus built = status;
  NMBStatus top;
  // The chain in built is already at the limit, so placing it under top makes it one level too
  // deep. No reader is involved, so the writer's own check has to refuse it.
  top.reshared_status = std::move(built);
  EXPECT_THROW(top.toJson(), runtime::ArgumentError);
}

TEST(StatusRecords, CardLayoutsAndFlags) {
  struct Case {
    const char* json;
    // Empty when the style text is not known; there is no fallback layout. The match is exact in
    // case, so "large" gives article and "Large" gives nothing.
    std::optional<StatusCardLayout> layout;
  };
  const Case cases[] = {
      {R"({"card_style": "large"})", StatusCardLayout::article},
      {R"({"card_style": "images"})", StatusCardLayout::album},
      {R"({"card_style": "small_subject"})", StatusCardLayout::smallSubject},
      {R"({"card_style": "single_image"})", StatusCardLayout::singleImage},
      {R"({"card_style": "round"})", StatusCardLayout::round},
      {R"({"card_style": "Large"})", std::nullopt},
      {R"({"card_style": ""})", std::nullopt},
      {R"({})", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NMBStatusCard::fromJson(parse(c.json)).layout(), c.layout) << c.json;
  // The map holds more styles than the five tried above, so adding or removing one means changing
  // this number.
  EXPECT_EQ(NMBStatusCard::statusCardLayoutMap().size(), 8u);
  EXPECT_EQ(toString(StatusCardLayout::smallSubject), "StatusCardLayout.smallSubject");
  EXPECT_EQ(toString(NMBMarkStatus::unMarked), "NMBMarkStatus.unMarked");

  // An absent flag and a false one differ: has_badge stays empty and is written as null, has_ebook
  // holds false and is written as false.
  const auto card = NMBStatusCard::fromJson(parse(R"({"has_ebook": false})"));
  EXPECT_EQ(card.has_badge, std::nullopt);
  EXPECT_EQ(card.has_ebook, std::optional<bool>(false));
  EXPECT_THAT(runtime::json::encode(card.toJson()),
              HasSubstr(R"("has_ebook":false,"is_playable":null,"has_badge":null)"));
}

TEST(StatusRecords, MarkStatusActionNames) {
  // Per subject type text: the words for done, doing, attend and any other state.
  struct Row {
    const char* subjectType;
    const char* done;
    const char* doing;
    const char* attend;
    const char* other;
  };
  // From "book" to "game", attend shares its word with the other states. For "event" and "app" it
  // shares the word for done instead, and doing shares the one for other states. A type without
  // words of its own gives the empty text whatever the status.
  const Row rows[] = {
      {"book", "读过", "在读", "想读", "想读"},
      {"movie", "看过", "在看", "想看", "想看"},
      {"tv", "看过", "在看", "想看", "想看"},
      {"drama", "看过", "在看", "想看", "想看"},
      {"music", "听过", "在听", "想听", "想听"},
      {"podcast", "听过", "在听", "想听", "想听"},
      {"game", "玩过", "在玩", "想玩", "想玩"},
      {"event", "要参加", "感兴趣", "要参加", "感兴趣"},
      {"app", "用过", "想要", "用过", "想要"},
      {"person", "", "", "", ""},
      {"ebook", "", "", "", ""},
      {"", "", "", "", ""},
  };
  const auto name = [](const char* type, const char* status) {
    StatusCardInterest interest;
    interest.subject_type = type;
    interest.status = status;
    return interest.markStatusActionName();
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.subjectType);
    EXPECT_EQ(name(row.subjectType, "done"), row.done);
    EXPECT_EQ(name(row.subjectType, "doing"), row.doing);
    EXPECT_EQ(name(row.subjectType, "attend"), row.attend);
    // The last column serves known states such as "unmark" as well as texts that are no state,
    // such as "Done" with a capital.
    for (const char* other : {"mark", "unmark", "unknown", "", "Done"}) {
      EXPECT_EQ(name(row.subjectType, other), row.other) << other;
    }
  }
  EXPECT_EQ(StatusCardInterest::markTypeOf("unmark"), NMBMarkStatus::unMarked);
  EXPECT_EQ(StatusCardInterest::markTypeOf("marked"), std::nullopt);
}

TEST(StatusRecords, VideoUrlIsReadFromItsOwnKeyOnly) {
  // Keys with a similar spelling are ignored without an error, so the url just stays empty;
  // video_u_r_l is the key that fills it.
  const auto video = NMBStatusVideo::fromJson(parse(R"({"video_url": "a", "videoURL": "b"})"));
  EXPECT_EQ(video.video_u_r_l, std::nullopt);
  EXPECT_EQ(NMBStatusVideo::fromJson(parse(R"({"video_u_r_l": "c"})")).video_u_r_l, "c");
}

TEST(StatusRecords, WrongKindsFailTheStatus) {
  struct Case {
    const char* json;
    const char* error;
  };
  // The path leads to the record that holds the bad field, and the field's name follows in quotes
  // after the colon. List elements add their index, as in card.images_block.images[0]. When the
  // element itself is of the wrong kind there is no field to name, so the message says element.
  const Case cases[] = {
      {R"({"images": [{"large": 1}]})", R"(images[0]: "large" must be an object, not an integer)"},
      {R"({"images": ["x"]})", R"(images[0]: element must be an object, not a text)"},
      {R"({"card": {"images_block": {"count": 9.0}}})",
       R"(card.images_block: "count" must be an integer, not a real number)"},
      {R"({"card": {"images_block": {"images": [{}]}}})",
       R"(card.images_block.images[0]: Missing required field "image")"},
      {R"({"card": {"has_badge": "yes"}})",
       R"(card: "has_badge" must be true or false, not a text)"},
      {R"({"card": {"honor_info": {"rank": "1"}}})",
       R"(card.honor_info: "rank" must be an integer, not a text)"},
      {R"({"card": {"interest_info": {"rating": {"value": "9"}}}})",
       R"(card.interest_info.rating: "value" must be a number, not a text)"},
      {R"({"video_info": {"video_u_r_l": 3}})",
       R"(video_info: "video_u_r_l" must be a text, not an integer)"},
      {R"({"topic": {"name": 3}})", R"(topic: "name" must be a text, not an integer)"},
      {R"({"author": {"followers_count": 12.0}})",
       R"(author: "followers_count" must be an integer, not a real number)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(readError([&] { NMBStatus::fromJson(parse(c.json)); }), c.error) << c.json;
  }
}

}  // namespace
}  // namespace app
