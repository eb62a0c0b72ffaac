// The co-funding blocks on their own: the app links and their encoding, the preview chosen per
// feature, the like word, the renewal check and the activities block (a sliver, so shown in a
// scroll view).
#include <gtest/gtest.h>

#include "module/pages/group/funding/auto_funding_check_widget.hpp"
#include "module/pages/group/funding/funding_activies_widget.hpp"
#include "module/pages/group/funding/funding_links.hpp"
#include "module/pages/group/funding/funding_preview.hpp"
#include "module/pages/group/funding/funding_progress_widget.hpp"
#include "module/pages/group/funding/funding_users_widget.hpp"
#include "module/pages/group/funding/nmb_feature_custom_bg_image_widget.hpp"
#include "module/pages/group/funding/nmb_feature_custom_like_text_widget.hpp"
#include "module/tests/group/funding/funding_test_support.hpp"
#include "platform/ui/scrolling/scroll_view.hpp"
#include "platform/ui/widgets/flex.hpp"

namespace app::funding_testing {
namespace {

// Builds single blocks from hand-made records and compares the links, words, positions and host
// calls that come out with literal expectations. The plain tests call the link builders and the
// like word directly, without a screen. The fixture tests show one block, then look for its texts,
// measure them or tap them. Taps that leave the module are read back through routedToHost() in tap
// order, so the link spelling fixed by the first test is expected again by the button tests. Where
// a test starts the module, it does so before its first show().
const std::string kApp = "tavlin://" + kHost;

TEST(FundingLinks, IdsAreOneSegmentAndValuesAreEncoded) {
  struct Case {
    const char* name;
    std::string link;
    std::string expected;
  };
  // The name holds a space, Chinese characters and an ampersand, so the group's JSON cannot stand
  // in a query unencoded. The expected link runs the same encoder over the same JSON, so that row
  // fixes the parameter's place and its neighbours.
  NMBGroup group;
  group.id = "42";
  group.name = "散 步&";
  // Ids are encoded as path segments: "4/2" becomes 4%2F2 and stays one segment instead of two.
  // Query values are encoded too, with a space written as +, so "走 一走" turns into
  // %E8%B5%B0+%E4%B8%80%E8%B5%B0. An absent season drops its key, while an empty text keeps the
  // key with nothing after the equals sign. For the background image, a non-empty image under
  // review wins over the one in force and sets is_auditing to true.
  const Case cases[] = {
      {"detail", funding_links::detail("42", "custom_bg_image"),
       kApp + "/group/42/feature_funding/detail?feature_type=custom_bg_image"},
      {"detail with a slash", funding_links::detail("4/2", "a&b=c"),
       kApp + "/group/4%2F2/feature_funding/detail?feature_type=a%26b%3Dc"},
      {"users of a season", funding_links::users("42", "custom_like_text", 3),
       kApp + "/group/42/feature_funding/custom_like_text/users?season=3"},
      {"all users", funding_links::users("42", "custom_like_text", std::nullopt),
       kApp + "/group/42/feature_funding/custom_like_text/users"},
      {"join", funding_links::join("42"), kApp + "/group/42/join"},
      {"image under review",
       funding_links::customBgImage("42", "https://a/1.png", "https://a/2.png"),
       kApp + "/group/42/custom_bg_image?image_url=https%3A%2F%2Fa%2F2.png&is_auditing=true"},
      {"image in force", funding_links::customBgImage("42", "https://a/1.png", ""),
       kApp + "/group/42/custom_bg_image?image_url=https%3A%2F%2Fa%2F1.png&is_auditing=false"},
      {"like word", funding_links::customLikeText("42", "走 一走", ""),
       kApp + "/group/42/custom_like_text?custom_like_text=%E8%B5%B0+%E4%B8%80%E8%B5%B0"
              "&auditing_custom_like_text="},
      {"birthday", funding_links::birthdayText("42", "a", "b"),
       kApp + "/group/42/birthday_text?birthday_text=a&auditing_birthday_text=b"},
      {"new activity", *funding_links::newActivity("42", "tpl", group, "custom_bg_image"),
       kApp + "/group/42/topic_event/template/tpl?group=" +
           runtime::Uri::encodeQueryComponent(runtime::json::encode(group.toJson())) +
           "&group_owner_id=&event_feature_type=custom_bg_image&can_create_more_event=true"
           "&can_create_topic_event=true"},
      {"api path", funding_links::apiUrl("4/2", {"a?b", "users"}, {{"season", "1"}}),
       std::string(settings::kApiBaseUrl) + "/group/4%2F2/feature_funding/a%3Fb/users?season=1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.link, c.expected);
  }
  // An empty template id counts the same as a missing one, and a missing group gives no link
  // either. A caller has to test the result before dereferencing it; the table above may skip that
  // because its row passes both.
  EXPECT_FALSE(funding_links::newActivity("42", "", group, "t"));
  EXPECT_FALSE(funding_links::newActivity("42", std::nullopt, group, "t"));
  EXPECT_FALSE(funding_links::newActivity("42", "tpl", std::nullopt, "t"));
}

class FundingBlocksTest : public FundingPageTest {
 protected:
  // Returns a fresh record by value on every call, so a test can alter its copy without affecting
  // the next one.
  NMBGroupFeatureFunding funding(int status = 1, bool withGroup = true) {
    auto f = NMBGroupFeatureFunding::fromJson(fundingJson(status));
    // Dropping the group after the read leaves the other fields as they were, so cases with and
    // without a group differ in this one field.
    if (!withGroup) f.group.reset();
    f.extra_info_image = "https://img.test/funding_birthday.png";
    return f;
  }
};

TEST_F(FundingBlocksTest, ThePreviewFollowsTheFeatureItsExtraInformationAndTheOwner) {
  m.start(kRoutePage);
  auto bg = std::make_shared<NMBFundingCustomBgImage>();
  auto like = std::make_shared<NMBFundingCustomLikeText>();
  like->text = "赞的说明";
  auto birthday = std::make_shared<NMBFundingGroupBirthday>();
  birthday->text = "开屏说明";
  struct Case {
    const char* name;
    FundingFeatureType type;
    std::shared_ptr<const NMBFundingFeatureTypeModel> extra;
    bool withGroup;
    const char* button;   // nullptr: none
    const char* caption;  // nullptr: none
  };
  // The group matters per feature: without it the like word loses both button and caption,
  // although its text is set, while the birthday keeps both. A null extra record leaves the
  // birthday with neither, even for the owner.
  const Case cases[] = {
      {"background", FundingFeatureType::customBgImage, bg, true, "上传图片", nullptr},
      {"like word", FundingFeatureType::customLikeText, like, true, "设置“赞”", "赞的说明"},
      {"like word without group", FundingFeatureType::customLikeText, like, false, nullptr,
       nullptr},
      {"birthday without group", FundingFeatureType::groupBirthday, birthday, false, "设置开屏",
       "开屏说明"},
      {"birthday not yet", FundingFeatureType::groupBirthday, nullptr, true, nullptr, nullptr},
      {"unknown", FundingFeatureType::unknown, nullptr, true, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    show(buildFundingPreview(funding(1, c.withGroup), c.extra, "42", c.type, true));
    // Looking for all three labels in each row also catches the button of a wrong feature, not
    // just a missing one.
    for (const char* button : {"上传图片", "设置“赞”", "设置开屏"}) {
      // The null test has to come first, since building a std::string from a null pointer is
      // undefined. The conversion makes the comparison one of contents rather than of pointers.
      EXPECT_EQ(find::text(button).exists(), c.button != nullptr && std::string(c.button) == button)
          << button;
    }
    if (c.caption) {
      EXPECT_TRUE(find::text(c.caption).exists());
    }
  }
  // Not the owner: no button.
  show(buildFundingPreview(funding(), bg, "42", FundingFeatureType::customBgImage, false));
  // The same background record showed this button in the first row of the table, so the last
  // argument alone accounts for its absence.
  EXPECT_FALSE(find::text("上传图片").exists());
}

TEST_F(FundingBlocksTest, LongServerTextsStayOnOneLineOnThePreviewAndTheProgressBubble) {
  usePango();
  m.start(kRoutePage);
  std::string longText;
  // Five characters repeated 40 times make 200. Chinese text may break between characters, so it
  // would wrap readily if the caption allowed a second line.
  for (int i = 0; i < 40; ++i) longText += "周年庆开屏";
  auto birthday = std::make_shared<NMBFundingGroupBirthday>();
  birthday->text = longText;
  auto f = funding();
  // The opposite case to the caption: 200 letters without a space offer no word boundary to break
  // at.
  f.processing_text = std::string(200, 'W');
  for (const auto brightness : {ui::Brightness::light, ui::Brightness::dark}) {
    SCOPED_TRACE(brightness == ui::Brightness::dark ? "dark" : "light");
    show(ui::make<ui::Column>(
             {.children = {buildFundingPreview(f, birthday, "42", FundingFeatureType::groupBirthday,
                                               true),
                           ui::make<FundingProgressWidget>(
                               FundingProgressWidget::Args{.funding = f,
                                                           .groupId = "42",
                                                           .featureType = "group_birthday",
                                                           .bubbleKey = {},
                                                           .onSupport = {}})}}),
         brightness);
    // The button has to survive beside the long caption rather than be pushed out by it.
    EXPECT_TRUE(find::text("设置开屏").exists());
    std::string problems;
    // Joining the problems into one string makes a failed comparison print them together, where a
    // bare count would hide what went wrong.
    for (const auto& p : m.tester.takeScreenProblems()) problems += p.toString() + "\n";
    EXPECT_EQ(problems, "");
  }
}

TEST_F(FundingBlocksTest, TheGroupTextsOfTheBackgroundCardReadWithoutMaskOrPicture) {
  usePango();
  m.start(kRoutePage);
  auto bg = std::make_shared<NMBFundingCustomBgImage>();
  struct Case {
    const char* name;
    const char* mask;
    const char* picture;
  };
  // The mask's gradient carries the texts where there is one; without it the picture's stand-in
  // does, while the picture loads and when it fails.
  const Case cases[] = {
      {"no mask, a picture that fails", "", "https://img.test/no_such_picture.png"},
      {"no mask, no picture", "", ""},
      {"mask, a picture that fails", "#3F7E6B", "https://img.test/no_such_picture.png"},
  };
  // Three cases in two brightnesses give six screens.
  for (const auto& c : cases) {
    for (const auto brightness : {ui::Brightness::light, ui::Brightness::dark}) {
      SCOPED_TRACE(std::string(c.name) + (brightness == ui::Brightness::dark ? ", dark" : ""));
      // The funding record is new in each pass, but bg is shared between them, so its picture must
      // be set again before each show.
      auto f = funding();
      f.group->background_mask_color = c.mask;
      f.group->member_count = 12873;
      bg->custom_bg_image = c.picture;
      show(buildFundingPreview(f, bg, "42", FundingFeatureType::customBgImage, true), brightness);
      // The picture has to finish failing before the check, because what is judged here is the
      // state without it.
      settle();
      EXPECT_TRUE(find::text("散步").exists());
      // Runs before the problems are taken, so that anything it reports is part of the string
      // compared below.
      m.tester.checkLegibility();
      std::string problems;
      for (const auto& p : m.tester.takeScreenProblems()) problems += p.toString() + "\n";
      EXPECT_EQ(problems, "");
    }
  }
}

TEST_F(FundingBlocksTest, TheOwnersButtonActsOnceTheFundingHasStarted) {
  m.start(kRoutePage);
  auto like = std::make_shared<NMBFundingCustomLikeText>();
  like->custom_like_text = "走一走";
  // Status 0 is the funding that has not started. Its button is already drawn, since the tap below
  // finds it by its label.
  show(buildFundingPreview(funding(0), like, "42", FundingFeatureType::customLikeText, true));
  // The tap is expected to have no effect, so the tester is told not to warn if nothing receives
  // it.
  m.tester.tap(find::text("设置“赞”"), /*warnIfMissed=*/false);
  settle();
  // An empty list here also means that the link compared below can only come from the second tap.
  EXPECT_TRUE(routedToHost().empty());
  show(buildFundingPreview(funding(1), like, "42", FundingFeatureType::customLikeText, true));
  tapText("设置“赞”");
  // Comparing the whole list shows that one tap sends exactly one link. The word in force is
  // passed along, and the word under review goes as an empty value because the record has none.
  EXPECT_EQ(routedToHost(),
            (std::vector<std::string>{
                kApp + "/group/42/custom_like_text?custom_like_text=%E8%B5%B0%E4%B8%80%E8%B5%B0"
                       "&auditing_custom_like_text="}));
}

TEST(FundingLikeWord, UnderReviewThenInForceThenTheQuestion) {
  struct Case {
    const char* value;
    const char* auditing;
    const char* word;
  };
  // The word under review wins whenever it is not empty, then the word in force, and with both
  // empty the question stands in for a word.
  const Case cases[] = {
      {"走一走", "溜达", "溜达"}, {"走一走", "", "走一走"}, {"", "", "在本组，赞可以是？"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    NMBFundingCustomLikeText model;
    model.custom_like_text = c.value;
    model.auditing_custom_like_text = c.auditing;
    // word() is asked of a widget that is built but not shown, so this needs neither the fixture
    // nor a started module.
    EXPECT_EQ(NMBFeatureCustomLikeTextWidget({}, model).word(), c.word);
  }
}

// The initial state is proved through the callback: the first flip reports false, so the box was
// checked before. A report made on building would add a third entry and fail the comparison.
TEST_F(FundingBlocksTest, TheRenewalCheckStartsCheckedAndReportsEachFlip) {
  std::vector<bool> seen;
  show(ui::make<AutoFundingCheckWidget>([&](bool checked) { seen.push_back(checked); }));
  const std::string label = "功能到期前30天，自动开启下一期的共建通道";
  m.tester.tap(find::text(label));
  // The frame between the taps lets the first flip take effect before the second one is made.
  m.pump();
  m.tester.tap(find::text(label));
  m.pump();
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST_F(FundingBlocksTest, SupportersComeTwoToARowWithTheirRanks) {
  m.start(kRoutePage);
  // Ranks follow the list order and start at 1, so indexes 0 to 2 show as "1" to "3". The names
  // keep the zero-based index, which is why "用户0" holds rank 1.
  std::vector<FundingUser> users(3);
  for (int i = 0; i < 3; ++i) users[i].name = "用户" + std::to_string(i);
  users[0].uri = "tavlin://x/u0";
  show(ui::make<ui::CustomScrollView>(
      {.slivers = {ui::make<FundingUsersWidget>("42", "custom_bg_image", users, 2)}}));
  for (const char* rank : {"1", "2", "3"}) EXPECT_TRUE(find::text(rank).exists()) << rank;
  // Rows of two: the third supporter starts a row of its own.
  const auto first = m.tester.getRect(find::text("用户0"));
  // Equal tops put the first two supporters in the same row; the next line needs the third to be
  // strictly lower.
  EXPECT_EQ(m.tester.getRect(find::text("用户1")).top, first.top);
  EXPECT_GT(m.tester.getRect(find::text("用户2")).top, first.top);
  tapText("用户1");  // no uri: nothing
  tapText("用户0");
  tapText("全部");
  // Shown on its own, without the module's navigator, the internal link goes on to the host.
  EXPECT_EQ(
      routedToHost(),
      (std::vector<std::string>{
          "tavlin://x/u0", kApp + "/group/42/feature_funding/custom_bg_image/users?season=2"}));
}

// Ranks take one width: a two-digit rank does not push its avatar and name to the right.
TEST_F(FundingBlocksTest, SupportersLineUpWhateverTheirRanksWidth) {
  m.start(kRoutePage);
  // Twelve supporters give six rows, with one-digit and two-digit ranks in both columns.
  std::vector<FundingUser> users(12);
  for (int i = 0; i < 12; ++i) users[i].name = "用户" + std::to_string(i);
  show(ui::make<ui::CustomScrollView>(
      {.slivers = {ui::make<FundingUsersWidget>("42", "custom_bg_image", users, 2)}}));
  // Left column: ranks 1 and 11; right column: 2 and 12.
  EXPECT_EQ(m.tester.getRect(find::text("用户10")).left,
            m.tester.getRect(find::text("用户0")).left);
  EXPECT_EQ(m.tester.getRect(find::text("用户11")).left,
            m.tester.getRect(find::text("用户1")).left);
  // The rank's own box is measured as well, so the columns line up because the widths agree and
  // not by chance of the names.
  EXPECT_EQ(m.tester.getRect(find::text("11")).width(), m.tester.getRect(find::text("1")).width());
}

TEST_F(FundingBlocksTest, ActivitiesInviteWhenEmptyAndOfferPostingOnlyWithATemplate) {
  NMBGroup group;
  group.id = "42";
  // The list is present but empty, which is the state that shows the invitation. The same args are
  // changed step by step below, so each screen differs from the one before in a single field.
  FundingActiviesArgs args{.activities = std::vector<FundingActivity>{},
                           .groupId = "42",
                           .group = group,
                           .eventTemplateId = "tpl",
                           .featureType = FundingFeatureType::unknown,
                           .canPost = true};
  show(ui::make<ui::CustomScrollView>({.slivers = {ui::make<FundingActiviesWidget>(args)}}));
  // The quotes are empty because the unknown feature type has an empty label.
  EXPECT_TRUE(find::text("向组员征集“”的创意吧").exists());
  EXPECT_EQ(find::text("发布快闪楼").count(), 1u);  // the invitation's, not a title button
  args.activities = std::vector<FundingActivity>(2);
  (*args.activities)[0].title = "活动一";
  (*args.activities)[1].title = "活动二";
  show(ui::make<ui::CustomScrollView>({.slivers = {ui::make<FundingActiviesWidget>(args)}}));
  // One tag for each of the two activities. The finder matches whole texts, so the button "发布快闪楼"
  // is not counted among them.
  EXPECT_EQ(find::text("快闪楼").count(), 2u);
  EXPECT_EQ(find::text("发布快闪楼").count(), 1u);  // now the title button
  // The distance between the tops of the two tags; a positive value means the second card lies
  // below the first.
  const double gap = m.tester.getRect(find::text("快闪楼").at(1)).top -
                     m.tester.getRect(find::text("快闪楼").at(0)).top;
  const double card = m.tester.getRect(find::text("活动一")).bottom;
  EXPECT_GT(gap, 0);
  EXPECT_GT(card, 0);
  // An empty template id removes the button even though canPost is still true, so both conditions
  // have to hold.
  args.eventTemplateId = "";
  show(ui::make<ui::CustomScrollView>({.slivers = {ui::make<FundingActiviesWidget>(args)}}));
  EXPECT_FALSE(find::text("发布快闪楼").exists());
}

}  // namespace
}  // namespace app::funding_testing
