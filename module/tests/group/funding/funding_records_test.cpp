// The co-funding records: defaults, kept-absent keys, strict kinds and the writers' key order.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "module/pages/group/funding/models/funding_activity.hpp"
#include "module/pages/group/funding/models/funding_feature_type.hpp"
#include "module/pages/group/funding/models/funding_item.hpp"
#include "module/pages/group/funding/models/funding_season.hpp"
#include "module/pages/group/funding/models/funding_user.hpp"
#include "module/pages/group/funding/models/nmb_funding_feature_type_model.hpp"
#include "module/pages/group/funding/models/nmb_group_feature_funding.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/json.hpp"

namespace app::funding_records_test {
namespace {

// Passes JSON text through each record's reader and writer and compares values, written text or
// the error raised. The parse() helper turns literals into Json for the readers, and canonical()
// brings an expected literal into the writer's layout. The writtenText() helper also reads its own
// output back, so a default that did not survive a round trip would show there. Failures go
// through readError(), which turns a thrown type error into a string that can be compared. No page
// or host takes part.
runtime::Json parse(std::string_view text) { return runtime::json::decode(text); }
// Decoding and encoding again drops the line breaks and indentation of the raw strings, so an
// expected record can be laid out over several lines and still match the writer's compact text.
std::string canonical(std::string_view text) { return runtime::json::encode(parse(text)); }

// The message of the TypeError a read throws, or "(read)" when it reads.
std::string readError(const std::function<void()>& read) {
  // Only TypeError is caught. An exception of another kind leaves this function and fails the test
  // instead of passing as an expected error.
  try {
    read();
  } catch (const runtime::TypeError& error) {
    return error.message();
  }
  return "(read)";
}

// Reads the text, writes the record, and checks that the written text reads back equal.
template <class Record>
std::string writtenText(std::string_view text) {
  const Record record = Record::fromJson(parse(text));
  const std::string written = runtime::json::encode(record.toJson());
  // Absent values are written as null, so null has to read back as absent for the two records to
  // be equal. The check does not stop the test, and the text is still returned for comparison.
  EXPECT_TRUE(Record::fromJson(parse(written)) == record) << written;
  return written;
}

TEST(FundingRecords, AbsentKeysReadAsTheirDefaultsAndAreWrittenInTableOrder) {
  struct Case {
    const char* record;
    // Held as a function so that the reading and writing run inside the loop, under the trace that
    // names the record.
    std::function<std::string()> written;
    const char* expected;
  };
  // The funding record is given an empty users_icon because its reader fails without that list;
  // the others read from an empty object. In the expected texts "" and 0 are real defaults, while
  // null marks a field kept absent. The season's users_icon is of the second kind, unlike the
  // funding's.
  const Case cases[] = {
      {"NMBGroupFeatureFunding",
       [] { return writtenText<NMBGroupFeatureFunding>(R"({"users_icon": []})"); },
       R"({"id":"","top_title":"","main_title":"","sub_title":"","description":"","cards_text":"",
           "status_text":"","status":0,"feature_type":"","season":0,"cards_count":0,
           "max_cards_count":0,"processing_text":"","users_icon":[],"auto_funding":null,
           "topic_event_id":"","extra_info_image":"","funding_beanshop":null,"buy_feature_uri":"",
           "remaining_days":0,"event_template_id":"","group":null,"is_waiting":false,
           "alert_title":"","alert_desc":""})"},
      {"FundingItem", [] { return writtenText<FundingItem>("{}"); },
       R"({"id":"","icon":null,"title":"","description":null,"status_text":null,"status":0,
           "feature_type":"","season":0,"auto_funding":null,"can_close":null})"},
      {"FundingItems", [] { return writtenText<FundingItems>("{}"); }, R"({"items":null})"},
      {"FundingUser", [] { return writtenText<FundingUser>("{}"); },
       R"({"browsing_time":null,"id":"","name":"","avatar":null,"intro":null,"uri":null,
           "followers_count":0,"following_count":0,"display_followers_count":null,"loc":null,
           "text":""})"},
      {"FundingActivity", [] { return writtenText<FundingActivity>("{}"); },
       R"({"date_info_color":"","title":null,"date_info":null,"uri":"","bg_color":"","bg_img":null,
           "label_text":"","topic_id":"","item_id":"","participate_info":null,"type":"",
           "activity_type":""})"},
      {"FundingSeason", [] { return writtenText<FundingSeason>("{}"); },
       R"({"funding_id":"","feature_type":"","season":0,"text":null,"users_text":null,
           "users_icon":null,"mine_cards_count":0})"},
      {"NMBFundingCustomLikeText", [] { return writtenText<NMBFundingCustomLikeText>("{}"); },
       R"({"text":"","custom_like_text":"","auditing_custom_like_text":""})"},
      {"NMBFundingCustomBgImage", [] { return writtenText<NMBFundingCustomBgImage>("{}"); },
       R"({"text":"","custom_bg_image":"","auditing_custom_bg_image":""})"},
      {"NMBFundingGroupBirthday", [] { return writtenText<NMBFundingGroupBirthday>("{}"); },
       R"({"text":"","birthday_text":"","auditing_birthday_text":""})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    EXPECT_EQ(c.written(), canonical(c.expected));
  }
}

TEST(FundingRecords, FullRecordsReadEveryKeyAndNestedRecordsThroughTheirReaders) {
  const auto funding = NMBGroupFeatureFunding::fromJson(parse(R"({
    "id": "f1", "status": 1, "season": 2, "cards_count": 3, "max_cards_count": 10,
    "users_icon": ["a", "b"], "auto_funding": false, "is_waiting": true,
    "funding_beanshop": {"id": "shop-1", "title": "卡"},
    "group": {"id": "42", "owner_id": "7", "name": "散步", "background_mask_color": "#112233"}})"));
  EXPECT_EQ(funding.users_icon, (std::vector<std::string>{"a", "b"}));
  // The field is an optional, and an empty optional does not equal false, so this passes only if
  // the value false was really read.
  EXPECT_EQ(funding.auto_funding, false);
  EXPECT_TRUE(funding.is_waiting);
  // Stops the test when the nested record is absent, since the next line reads through it.
  ASSERT_TRUE(funding.funding_beanshop);
  EXPECT_EQ(funding.funding_beanshop->id, "shop-1");
  ASSERT_TRUE(funding.group);
  EXPECT_EQ(funding.group->owner_id, "7");
  // The group's member role defaults to a plain member, not 0.
  EXPECT_EQ(funding.group->member_role, NMBGroup::kDefaultMemberRole);

  const auto user = FundingUser::fromJson(parse(
      R"({"id": "u1", "name": "阿树", "text": "送出 3 张", "loc": {"id": "1", "name": "京"}})"));
  EXPECT_EQ(user.text, "送出 3 张");
  ASSERT_TRUE(user.loc);
  EXPECT_EQ(user.loc->name, "京");

  // An empty list is a value of its own: the optional is filled and holds nothing, whereas an
  // absent key leaves the optional empty.
  const auto season = FundingSeason::fromJson(parse(R"({"season": 1, "users_icon": []})"));
  ASSERT_TRUE(season.users_icon);
  EXPECT_TRUE(season.users_icon->empty());
}

TEST(FundingRecords, BooleansKeptAbsentHaveThreeStates) {
  // A missing key and an explicit null give the same empty state, while false stays apart from
  // both. Code that tests the optional itself therefore learns whether a value was sent, not
  // whether it is true.
  for (const auto& [text, expected] : std::vector<std::pair<const char*, std::optional<bool>>>{
           {R"({"users_icon": []})", std::nullopt},
           {R"({"users_icon": [], "auto_funding": null})", std::nullopt},
           {R"({"users_icon": [], "auto_funding": false})", false},
           {R"({"users_icon": [], "auto_funding": true})", true}}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(NMBGroupFeatureFunding::fromJson(parse(text)).auto_funding, expected);
  }
  // The item keeps its two flags in the same way, so a row without them is not the same as a row
  // that says false.
  const auto item = FundingItem::fromJson(parse(R"({"id": "i"})"));
  EXPECT_FALSE(item.auto_funding.has_value());
  EXPECT_FALSE(item.can_close.has_value());
}

TEST(FundingRecords, AValueOfTheWrongKindFailsTheRead) {
  struct Case {
    const char* name;
    std::function<void()> read;
  };
  // Builds a read that can fail for one reason: users_icon is valid, and the extra text continues
  // the object after it. For the status case this gives {"users_icon": [], "status": "1"}. The
  // inner lambda keeps just the pointer, which is fine for string literals because they live as
  // long as the program.
  const auto funding = [](const char* extra) {
    return [extra] {
      NMBGroupFeatureFunding::fromJson(parse(std::string(R"({"users_icon": [])") + extra + "}"));
    };
  };
  // Nothing is converted on reading: 1.0 is not taken as an integer, 1 and 0 are not taken as
  // booleans, and "true" stays text. The rule reaches into nested records and list entries too, so
  // one wrong value inside the group or the shop fails the whole read.
  const Case cases[] = {
      {"users_icon missing", [] { NMBGroupFeatureFunding::fromJson(parse("{}")); }},
      {"users_icon null",
       [] { NMBGroupFeatureFunding::fromJson(parse(R"({"users_icon": null})")); }},
      {"users_icon entry",
       [] { NMBGroupFeatureFunding::fromJson(parse(R"({"users_icon": [1]})")); }},
      {"status as text", funding(R"(, "status": "1")")},
      {"status as real", funding(R"(, "status": 1.0)")},
      {"title as number", funding(R"(, "main_title": 3)")},
      {"auto_funding as number", funding(R"(, "auto_funding": 1)")},
      {"is_waiting as text", funding(R"(, "is_waiting": "true")")},
      {"group as list", funding(R"(, "group": [])")},
      {"group member_role as text", funding(R"(, "group": {"member_role": "1001"})")},
      {"shop id as number", funding(R"(, "funding_beanshop": {"id": 5})")},
      {"items entry", [] { FundingItems::fromJson(parse(R"({"items": ["a"]})")); }},
      {"item can_close", [] { FundingItem::fromJson(parse(R"({"can_close": 0})")); }},
      {"season users_icon", [] { FundingSeason::fromJson(parse(R"({"users_icon": "a"})")); }},
      {"user text", [] { FundingUser::fromJson(parse(R"({"text": 1})")); }},
      {"activity uri", [] { FundingActivity::fromJson(parse(R"({"uri": false})")); }},
      {"extra value",
       [] { NMBFundingCustomLikeText::fromJson(parse(R"({"custom_like_text": 1})")); }},
      {"not an object", [] { FundingItem::fromJson(parse("[]")); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Any type error will do here; the wording of the message is left open, apart from the path
    // checked below.
    EXPECT_NE(readError(c.read), "(read)");
  }
  // The failure names where it happened.
  EXPECT_NE(readError([] {
              // List positions in the path count from 0, so the wrong second entry is reported as
              // users_icon[1].
              NMBGroupFeatureFunding::fromJson(parse(R"({"users_icon": ["a", 2]})"));
            }).find("users_icon[1]"),
            std::string::npos);
}

TEST(FundingFeatureTypes, MapExactlyAndChooseTheirExtraInformation) {
  struct Case {
    const char* text;
    FundingFeatureType type;
    const char* label;
  };
  // The match is exact, so a change of case or a trailing space already gives unknown. Unknown has
  // an empty label rather than an error, which lets a caller place the label in a sentence without
  // a check.
  const Case cases[] = {
      {"custom_like_text", FundingFeatureType::customLikeText, "点赞"},
      {"custom_bg_image", FundingFeatureType::customBgImage, "背景图"},
      {"group_birthday", FundingFeatureType::groupBirthday, "周年庆"},
      {"Custom_Bg_Image", FundingFeatureType::unknown, ""},
      {"", FundingFeatureType::unknown, ""},
      {"custom_bg_image ", FundingFeatureType::unknown, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(fundingFeatureTypeFromText(c.text), c.type);
    EXPECT_EQ(fundingFeatureLabel(c.type), c.label);
  }
  const auto json =
      parse(R"({"text": "t", "custom_bg_image": "a", "auditing_custom_bg_image": "b"})");
  // The feature type picks the record class, because the JSON itself does not say which feature it
  // belongs to.
  const auto model = NMBFundingFeatureTypeModel::fromJson(FundingFeatureType::customBgImage, json);
  const auto* bg = dynamic_cast<const NMBFundingCustomBgImage*>(model.get());
  // The cast gives null if another class was built, so this has to hold before the field is read.
  ASSERT_NE(bg, nullptr);
  EXPECT_EQ(bg->auditing_custom_bg_image, "b");
  // The same JSON that was just read gives no record under the unknown type, so callers must be
  // ready for a null pointer.
  EXPECT_EQ(NMBFundingFeatureTypeModel::fromJson(FundingFeatureType::unknown, json), nullptr);
}

}  // namespace
}  // namespace app::funding_records_test
