/*
 * Checks what each kind of history row shows, by decoding small JSON records and comparing the
 * fields computed for their cells, with no widget built. Records pass through the same decoder,
 * which picks the model class from "type"; a cell function for that class then yields texts, image
 * addresses and sizes. The tables keep an absent value apart from an empty one, as the two are
 * distinct results. The last tests cover the card inside a status, whose image height and text
 * styles depend on its layout and rating.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/models/decode_content.hpp"
#include "module/models/nmb_status.hpp"
#include "module/pages/history/article_item_cell.hpp"
#include "module/pages/history/browsing_history_status_cell.hpp"
#include "module/pages/history/status_card_widget.hpp"
#include "module/pages/history/subject_item_cell.hpp"
#include "platform/runtime/json.hpp"

namespace app {
namespace history_rows_test {

std::shared_ptr<BasicContent> decode(const std::string& json) {
  return decodeContent(runtime::json::decode(json));
}

// The visible texts of a subject-like row: title | intro | info | type label | rating reason.
std::string subjectTexts(const std::string& json) {
  // The casts pick the cell function that fits the decoded class. A record matching none of them
  // leaves the fields at their defaults, so a wrong decode shows up as a text mismatch.
  const auto record = decode(json);
  SubjectItemFields f;
  if (auto* s = dynamic_cast<const NMBSubject*>(record.get())) f = subjectCellFields(*s);
  if (auto* u = dynamic_cast<const User*>(record.get())) f = userCellFields(*u);
  if (auto* g = dynamic_cast<const NMBGroup*>(record.get())) f = groupCellFields(*g);
  if (auto* t = dynamic_cast<const Tavlist*>(record.get())) f = tavlistCellFields(*t);
  if (auto* c = dynamic_cast<const SubjectCollection*>(record.get()))
    f = subjectCollectionCellFields(*c);
  if (auto* x = dynamic_cast<const UnsupportedContent*>(record.get()))
    f = unsupportedContentCellFields(*x);
  // A dash stands for an absent optional, so "B |  | 7人关注" says that the intro is present but
  // empty.
  return f.title + " | " + f.intro.value_or("-") + " | " + f.info.value_or("-") + " | " +
         f.typeName.value_or("-") + " | " + f.nullRatingReason;
}

TEST(HistoryRows, TheTextsOfEachSubjectLikeKind) {
  struct Case {
    const char* json;
    const char* texts;
  };
  // The year is added whenever the key is present, even if empty, which gives "茶馆（）". The default
  // "暂无评分" appears when there is a rating object but no reason; without a rating the text stays
  // empty, and a given reason is shown as it is. Line breaks in a user's intro or a group's
  // description become spaces. List categories are matched by exact case: "book" counts in 本, but
  // "Movie" falls back to 个内容 and 栗列. An unsupported record without a title shows type and id,
  // while an empty title stays empty.
  const Case cases[] = {
      {R"({"type":"movie","title":"霸王别姬","year":"1993","rating":{"value":9.6}})",
       "霸王别姬（1993） | - | - | - | 暂无评分"},
      {R"({"type":"tv","title":"茶馆","year":""})", "茶馆（） | - | - | - | "},
      {R"({"type":"book","title":"活着","card_subtitle":"余华","rating":{"value":0}})",
       "活着 | 余华 | - | - | 暂无评分"},
      {R"({"type":"podcast","title":"慢慢说","null_rating_reason":"评价人数不足"})",
       "慢慢说 | - | - | - | 评价人数不足"},
      {R"({"type":"person","title":"吴京","followed_count":12})", "吴京 | - | 12人关注 | 人物 | "},
      {R"({"type":"person","title":"吴京","followed_count":12,"card_subtitle":"演员"})",
       "吴京 | 演员 | 12人关注 | 人物 | "},
      {R"({"type":"user","name":"A","display_followers_count":"1.2万","loc":{"name":"北京"},
           "intro":"a\nb"})",
       "A | a b | 1.2万人关注 北京 | - | "},
      {R"({"type":"user","name":"B","followers_count":7})", "B |  | 7人关注 | - | "},
      {R"({"type":"group","name":"G","member_count":3,"desc_abstract":"x\ny"})",
       "G | x y | 3个成员 | - | "},
      {R"({"type":"tavlist","title":"L","category":"book","items_count":12,"list_type":"rank_list"})",
       "L | - | 12本 | 榜单 | "},
      {R"({"type":"tavlist","title":"L","category":"music","items_count":3,"followers_count":5})",
       "L | - | 3张 · 5人关注 | 唱片单 | "},
      {R"({"type":"tavlist","title":"L","category":"Movie","items_count":2})",
       "L | - | 2个内容 | 栗列 | "},
      {R"({"type":"chart","title":"C","category":"movie","items_count":250})",
       "C | - | 250部 | 片单 | "},
      {R"({"type":"x","id":"7"})", "x - 7 | - | - | - | "},
      {R"({"type":"x","id":"7","title":""})", " | - | - | - | "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(subjectTexts(c.json), c.texts);
  }
}

TEST(HistoryRows, SubjectImagesAndTheirSizes) {
  struct Case {
    const char* json;
    std::optional<std::string> image;
    double height;
    std::optional<std::string> preIcon;
  };
  // The width is 50 throughout and the height depends on the type: 50 for music, places and apps,
  // 70 for books, films and games. An empty cover_url counts as missing, so the movie falls back
  // to its picture, where the large size goes before the normal one.
  const Case cases[] = {
      {R"({"type":"music","cover_url":"c"})", "c", 50, {}},
      {R"({"type":"book","cover_url":"c"})", "c", 70, {}},
      {R"({"type":"thing_place","cover_url":"c"})", "c", 50, {}},
      {R"({"type":"movie","cover_url":"","pic":{"normal":"n"},"has_linewatch":true})", "n", 70,
       "ic_playable_list_s"},
      {R"({"type":"app","pic":{"large":"l","normal":"n"}})", "l", 50, {}},
      {R"({"type":"game","developers":[]})", {}, 70, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const auto record = decode(c.json);
    // A cast to a reference throws on the wrong class, so a record decoded as something else fails
    // here instead of being read as null.
    const auto f = subjectCellFields(dynamic_cast<const NMBSubject&>(*record));
    EXPECT_EQ(f.imageUrl, c.image);
    EXPECT_EQ(f.avatarSize, ui::Size(50, c.height));
    EXPECT_EQ(f.preIconName, c.preIcon);
  }
  // A user's avatar is a circle.
  EXPECT_EQ(userCellFields(dynamic_cast<const User&>(*decode(R"({"type":"user"})"))).imageRadius,
            25);
}

TEST(HistoryRows, TheTextsOfEachArticleKind) {
  struct Case {
    std::string json;
    std::optional<std::string> subtitle;
    std::optional<std::string> topic;
    std::string authorLine;
    std::optional<std::string> avatar;
    std::optional<std::string> cover;
    bool circle;
  };
  const char* author = R"("author":{"name":"作者","avatar":"a"})";
  // A named gallery topic changes the author line to "参与的话题"; one with only an id is ignored and
  // the line stays "写的日记". A review names its user before its author. The abstract of a note is
  // put on one line, but the description of an album keeps its line break.
  const std::vector<Case> cases = {
      {R"({"type":"note","abstract":"x\ny","gallery_topic":{"name":"话题"},)" +
           std::string(author) + "}",
       "x y",
       "话题",
       "作者 参与的话题",
       "a",
       {},
       true},
      {R"({"type":"note","gallery_topic":{"id":"1"},"author":{"name":"N"}})",
       "",
       std::nullopt,
       "N 写的日记",
       "",
       {},
       true},
      {R"({"type":"review","type_name":"影评","author":{"name":"A"},"user":{"name":"B"}})",
       "",
       {},
       "B 发布的影评",
       "",
       {},
       true},
      {R"({"type":"annotation",)" + std::string(author) + "}",
       "",
       {},
       "作者 写的读书笔记",
       "a",
       {},
       true},
      {R"({"type":"photo_album","description":"d\ne","owner":{"name":"O"}})",
       "d\ne",
       {},
       "O 发布的相册",
       "",
       {},
       true},
      {R"({"type":"topic","title":"T","abstract":"x","group":{"id":"0"},)"
       R"("photos":[{"image":{"normal":{"url":"p"}}}],)" +
           std::string(author) + "}",
       {},
       {},
       "作者",
       "a",
       "p",
       true},
      {R"({"type":"topic","title":"","abstract":"x","group":{"id":"0"},"cover_url":"c",)"
       R"("photos":[{"image":{"large":{"url":"l"}}}]})",
       "x",
       {},
       "",
       "",
       std::nullopt,
       true},
      {R"({"type":"topic","title":"T","group":{"id":"9","name":"小组","avatar":"g"},)" +
           std::string(author) + "}",
       {},
       {},
       "小组",
       "g",
       {},
       false},
      {R"({"type":"topic","title":"T"})", {}, {}, "", std::nullopt, {}, false},
      {R"({"type":"podcast_episode","cover_url":"c"})", "", {}, "", "", "c", true},
  };
  // For topics, a group id of "0" means the author is shown in a round avatar, while group "9"
  // shows the group's name in one that is not round. The abstract becomes the subtitle only if the
  // title is empty. A topic's cover comes from the normal size of its photo: with only a large one
  // it has none, even though cover_url is set.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const auto record = decode(c.json);
    const auto f = articleCellFields(dynamic_cast<const Article&>(*record));
    EXPECT_EQ(f.subtitle, c.subtitle);
    EXPECT_EQ(f.topicName, c.topic);
    EXPECT_EQ(f.authorLine, c.authorLine);
    EXPECT_EQ(f.authorAvatar, c.avatar);
    EXPECT_EQ(f.coverUrl, c.cover);
    EXPECT_EQ(f.isCircleAvatar, c.circle);
  }
}

TEST(HistoryRows, TheTextsAndImagesOfStatuses) {
  // Six images with gaps on purpose: the second has only a large size and the third has no address
  // at all.
  const std::string six =
      R"([{"normal":{"url":"1"}},{"large":{"url":"2"}},{},{"normal":{"url":"4"}},)"
      R"({"normal":{"url":"5"}},{"normal":{"url":"6"}}])";
  struct Case {
    std::string json;
    std::vector<std::string> images;
    bool video;
    std::string userLine;
    std::string resharedText;
    bool hasCard;
  };
  // Each image keeps its place, so the third of the six becomes an empty text rather than shifting
  // the rest. A status without pictures of its own takes those of the status it reshares, and the
  // card too. A video gives its cover as the single image, but an empty video_info does not count
  // as a video. The user line is name, space, activity, so the space remains even when both are
  // missing.
  const std::vector<Case> cases = {
      {R"({"type":"status","activity":"说","author":{"name":"A"},"images":)" + six + "}",
       {"1", "2", "", "4", "5", "6"},
       false,
       "A 说",
       "",
       false},
      {R"({"type":"status","topic":{"name":"t"},"author":{"name":"A"},)"
       R"("reshared_status":{"text":"文","activity":"说","author":{"name":"B"},)"
       R"("images":[{"normal":{"url":"r"}}],"card":{"title":"卡"}}})",
       {"r"},
       false,
       "A 参与话题",
       "B说文",
       true},
      {R"({"type":"status","activity":"说","video_info":{"cover_url":"v"}})",
       {"v"},
       true,
       " 说",
       "",
       false},
      {R"({"type":"status","images":[],"video_info":{}})", {}, false, " ", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const auto record = decode(c.json);
    const auto f = statusCellFields(dynamic_cast<const NMBStatus&>(*record));
    EXPECT_EQ(f.imageUrls, c.images);
    EXPECT_EQ(f.isVideo, c.video);
    EXPECT_EQ(f.userLine, c.userLine);
    EXPECT_EQ(f.resharedText, c.resharedText);
    EXPECT_EQ(f.card.has_value(), c.hasCard);
  }
}

NMBStatusCard card(const std::string& json) {
  return NMBStatusCard::fromJson(runtime::json::decode(json));
}

TEST(StatusCard, TheImageOfARatedCardKeepsItsRatioBetweenOneAndOnePointFour) {
  struct Case {
    const char* json;
    double height;
  };
  // The height is 50 times the image's height over its width, with that ratio held between 1 and
  // 1.4. So 330 by 300 gives 55, 600 by 300 stops at 70 and 200 by 300 at 50. A zero width gives
  // 70, as does a card with only a large image, even a square one.
  const Case cases[] = {
      {R"({"image":{"normal":{"width":300,"height":600}},"rating":{"value":7.5}})", 70},
      {R"({"image":{"normal":{"width":300,"height":330}},"rating":{"value":7.5}})", 55},
      {R"({"image":{"normal":{"width":300,"height":200}},"rating":{"value":7.5}})", 50},
      {R"({"image":{"normal":{"width":300,"height":600}}})", 50},
      {R"({"image":{"normal":{"width":0,"height":600}},"null_rating_reason":"暂无"})", 70},
      {R"({"image":{"large":{"width":300,"height":300}},"rating":{"value":1}})", 70},
      {R"({"image":{"normal":{"width":300,"height":-10}},"rating":{"value":1}})", 50},
      {R"({"image":{"normal":{"width":300,"height":600}},"null_rating_reason":""})", 50},
      {R"({"rating":{"value":8}})", 50},
  };
  // The ratio applies only to a rated card; a non-empty null_rating_reason counts as rated, an
  // empty one does not. Otherwise, or without an image, the height is 50.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_DOUBLE_EQ(statusCardImageHeight(card(c.json)), c.height);
  }
}

TEST(StatusCard, EachLayoutSetsTheImageTitleAndSubtitle) {
  using TS = StatusCardMetrics::TitleStyle;
  // 120 over 100 is a ratio of 1.2, so layouts that follow the image come out 50 by 60.
  const std::string rated = R"("image":{"normal":{"width":100,"height":120}},"rating":{"value":8})";
  struct Case {
    std::string json;
    StatusCardMetrics metrics;
  };
  // Only "large" and the fallback layout follow the rated image here; "small" stays 16 by 16
  // despite the same data. An unknown style, an empty one or "LARGE" in capitals takes the
  // fallback, as names are matched by case. For "normal", any interest_info changes the title from
  // p4 to h4, and the statuses "done" and "unmark" also raise the first count from 1 to 100.
  const std::vector<Case> cases = {
      {R"({"card_style":"large",)" + rated + "}", {{50, 60}, 6, false, TS::p4, 1, 3}},
      {R"({"card_style":"images"})", {{50, 50}, 6, true, TS::h4, 1, 2}},
      {R"({"card_style":"small",)" + rated + "}", {{16, 16}, 0, true, TS::p4, 1, 2}},
      {R"({"card_style":"small_subject"})", {{30, 30}, 0, true, TS::p5, 1, 2}},
      {R"({"card_style":"single_image"})", {{50, 50}, 6, true, TS::p5, 1, 2}},
      {R"({"card_style":"obsolete"})", {{50, 50}, 6, true, TS::h4, 1, 2}},
      {R"({"card_style":"round"})", {{40, 40}, 20, true, TS::h4, 1, 1}},
      {R"({"card_style":"normal"})", {{50, 50}, 6, true, TS::p4, 1, 1}},
      {R"({"card_style":"normal","interest_info":{"status":"done","subject_type":"movie"}})",
       {{50, 50}, 6, true, TS::h4, 100, 1}},
      {R"({"card_style":"normal","interest_info":{"status":"unmark"}})",
       {{50, 50}, 6, true, TS::h4, 100, 1}},
      {R"({"card_style":"normal","interest_info":{"status":"attend"}})",
       {{50, 50}, 6, true, TS::h4, 1, 1}},
      {R"({"card_style":"normal","interest_info":{"status":"?"}})",
       {{50, 50}, 6, true, TS::h4, 1, 1}},
      {R"({"card_style":"",)" + rated + "}", {{50, 60}, 6, true, TS::h4, 1, 2}},
      {R"({"card_style":"LARGE"})", {{50, 50}, 6, true, TS::h4, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(statusCardMetrics(card(c.json)), c.metrics);
  }
}

}  // namespace history_rows_test
}  // namespace app
