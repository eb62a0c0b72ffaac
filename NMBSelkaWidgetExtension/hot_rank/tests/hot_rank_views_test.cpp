#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "NMBSelkaWidgetExtension/hot_rank/collection_palette.hpp"
#include "NMBSelkaWidgetExtension/hot_rank/subject_collection_widget.hpp"
#include "NMBSelkaWidgetExtension/tests/picture_folder.hpp"
#include "NMBSelkaWidgetExtension/tests/widget_picture.hpp"
#include "platform/foundation/bundle.hpp"
#include "platform/runtime/text.hpp"
#include "platform/ui/painting/bitmap.hpp"
#include "platform/ui/painting/image_codec.hpp"
#include "platform/ui/testing/finder_matchers.hpp"
#include "platform/ui/testing/finders.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/text.hpp"
#include "platform/ui_raster/pango_text_engine.hpp"
#include "platform/viewkit/asset_catalog.hpp"
#include "platform/viewkit/view_renderer.hpp"
#include "platform/widgetkit/widget_configuration.hpp"
#include "platform/widgetkit/widget_environment.hpp"
#include "platform/widgetkit/widget_family.hpp"
#include "platform/widgetkit/widget_rendering.hpp"

namespace selka {
namespace {

namespace find = ui::testing::find;
using runtime::Json;
using ::testing::IsEmpty;
using widgetkit::WidgetFamily;

constexpr const char* kDialog =
    R"({"title":"登录栗坊","subtitle":"看看你的书影音","action":"去登录",
        "icon":"https://img.nimbo.test/icon.png","uri":"tavlin://nimbo.test/login?from=widget",
        "lock_widget":{"default":{"grant_tip":"登录后在锁屏查看"}}})";

std::string titleOf(std::size_t i) { return "条目" + std::to_string(i); }
std::string infoOf(std::size_t i) { return "甲" + std::to_string(i) + "/乙/丙"; }

// `count` entries whose ranks are not their positions, rated but for every third; no covers, so
// nothing is fetched.
NMBSubjectCollectionItemArray payload(std::size_t count, bool withDialog = false,
                                      bool isDark = false) {
  Json json = runtime::json::decode(R"({"subject_collection":{"title":"实时热门",
      "background_color_scheme":{"is_dark":false,"primary_color_dark":"#203040",
      "primary_color_light":"#8090A0"},"uri":"tavlin://nimbo.test/hot?tab=all#top"},
      "subject_collection_items":[]})");
  json["subject_collection"]["background_color_scheme"]["is_dark"] = isDark;
  for (std::size_t i = 0; i < count; ++i) {
    Json item = {{"id", std::to_string(i)},
                 {"type", "movie"},
                 {"type_name", "电影"},
                 {"rank_value", static_cast<std::int64_t>(100 - i)},
                 {"title", titleOf(i)},
                 {"card_subtitle", infoOf(i) + "/丁"},
                 {"uri", "tavlin://nimbo.test/movie/" + std::to_string(i) + "?a=b#f"}};
    if (i % 3 != 2) item["rating"] = {{"value", 8.5}, {"star_count", 4.0}};
    json["subject_collection_items"].push_back(item);
  }
  if (withDialog) json["grant_dialog"] = runtime::json::decode(kDialog);
  return NMBSubjectCollectionItemArray::fromJson(json);
}

struct Shown {
  std::vector<std::string> opened;
};

// The trend icons at 12 x 12 points.
constexpr double kIconSide = 12;
std::shared_ptr<const viewkit::AssetCatalog> trendIcons() {
  auto catalog = std::make_shared<viewkit::AssetCatalog>();
  for (const char* name : {"ic_widget_up", "ic_widget_new", "ic_widget_down", "ic_widget_stay"}) {
    catalog->add(name, viewkit::AssetImage{ui::Bitmap::filled(12, 12, 0xFFFFFFFF), 1});
  }
  return catalog;
}

// Shows the entry view at the family's size at the top-left corner; taps on links are recorded.
void show(ui::testing::WidgetTester& tester, Shown& shown, const SubjectCollectionEntry& entry,
          WidgetFamily family) {
  widgetkit::WidgetEnvironment env;
  env.family = family;
  env.operatingSystemVersion = {17, 0, 0};
  env.assets = trendIcons();
  env.openURL = [&shown](const foundation::URL& url) {
    shown.opened.push_back(url.absoluteString());
  };
  viewkit::ViewContext context{env.environmentValues()};
  const auto size = widgetkit::widgetSize(family);
  tester.pumpWidget(ui::make<ui::Align>(
      {.alignment = ui::Alignment::topLeft(),
       .child = ui::make<ui::SizedBox>(
           {.width = size.width,
            .height = size.height,
            .child = viewkit::AnyView(SubjectCollectionWidgetEntryView(entry)).build(context)})}));
}

SubjectCollectionEntry entryOf(NMBSubjectCollectionItemArray collection, bool placeholder = false) {
  return SubjectCollectionEntry{.date = {}, .isPlaceholder = placeholder, .collection = collection};
}

std::size_t count(const ui::testing::Finder& finder) { return finder.evaluate().size(); }

TEST(HotRankViewsTest, EachFamilyShowsItsFirstEntriesInPayloadOrderInRowsThatShareTheHeight) {
  struct Case {
    WidgetFamily family;
    std::size_t entries;
    std::size_t rows;
    // Where rows start and how many share the rest (0: each row its natural height).
    double top;
    double bottom;
    double shares;
  };
  const double small = widgetkit::widgetSize(WidgetFamily::systemSmall).height;
  const double medium = widgetkit::widgetSize(WidgetFamily::systemMedium).height;
  const double large = widgetkit::widgetSize(WidgetFamily::systemLarge).height;
  const Case cases[] = {
      // The small face's rows are a third of the space under the band, however many there are.
      {WidgetFamily::systemSmall, 10, 3, 38, small, 3},
      {WidgetFamily::systemSmall, 2, 2, 38, small, 3},
      {WidgetFamily::systemSmall, 0, 0, 38, small, 3},
      {WidgetFamily::systemMedium, 5, 3, 38, medium, 3},
      {WidgetFamily::systemMedium, 2, 2, 38, medium, 2},
      {WidgetFamily::systemLarge, 8, 5, 43, large - 5, 5},
      {WidgetFamily::systemLarge, 1, 1, 43, large - 5, 1},
      {WidgetFamily::accessoryRectangular, 5, 3, 0, 0, 0},
      {WidgetFamily::accessoryRectangular, 1, 1, 0, 0, 0},
      // A family without a face of its own shows the small one.
      {WidgetFamily::systemExtraLarge, 4, 3, 38,
       widgetkit::widgetSize(WidgetFamily::systemExtraLarge).height, 3},
  };
  ui::testing::WidgetTester tester;
  Shown shown;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(widgetkit::toString(c.family)) + " with " + std::to_string(c.entries));
    show(tester, shown, entryOf(payload(c.entries)), c.family);
    // Nothing overflows, a single tall row of the large face included.
    EXPECT_THAT(tester.takeScreenProblems(), IsEmpty());
    const bool lockScreen = c.family == WidgetFamily::accessoryRectangular;
    const bool hasMediumHeader =
        c.family == WidgetFamily::systemMedium || c.family == WidgetFamily::systemLarge;
    EXPECT_EQ(count(find::text("栗坊实时热门书影音")), lockScreen ? 0u : 1u);
    EXPECT_EQ(count(find::text("每小时更新")), hasMediumHeader ? 1u : 0u);
    for (std::size_t i = 0; i < c.entries; ++i) {
      SCOPED_TRACE(titleOf(i));
      const auto title = find::text(titleOf(i));
      ASSERT_EQ(count(title), i < c.rows ? 1u : 0u);
      if (i >= c.rows) continue;
      // The lock screen shows no ranks; the others the rank as it is.
      EXPECT_EQ(count(find::text(std::to_string(100 - i))), lockScreen ? 0u : 1u);
      if (c.shares == 0) continue;
      const double rowHeight = (c.bottom - c.top) / c.shares;
      const auto rect = tester.getRect(title);
      EXPECT_GT(rect.top, c.top + i * rowHeight - 0.01);
      EXPECT_LT(rect.bottom, c.top + (i + 1) * rowHeight + 0.01);
      if (c.family != WidgetFamily::systemLarge) {
        EXPECT_NEAR(rect.center().dy, c.top + (i + 0.5) * rowHeight, 0.5);
      } else {
        // Only the large face has the info line, cut to three pieces.
        EXPECT_EQ(count(find::text(infoOf(i))), 1u);
      }
    }
  }
}

TEST(HotRankViewsTest, EntriesWithTheSameIdEachGetTheirRow) {
  auto collection = payload(5);
  for (auto& item : collection.items) item.id = "same";
  ui::testing::WidgetTester tester;
  Shown shown;
  for (auto [family, rows] :
       {std::pair{WidgetFamily::systemSmall, 3u}, std::pair{WidgetFamily::systemMedium, 3u},
        std::pair{WidgetFamily::systemLarge, 5u},
        std::pair{WidgetFamily::accessoryRectangular, 3u}}) {
    SCOPED_TRACE(widgetkit::toString(family));
    show(tester, shown, entryOf(collection), family);
    for (std::size_t i = 0; i < rows; ++i) EXPECT_EQ(count(find::text(titleOf(i))), 1u) << i;
  }
}

TEST(HotRankViewsTest, MediumAndLargeRowsLinkToTheirEntryUnlessTheresAGrantDialog) {
  ui::testing::WidgetTester tester;
  for (auto family : {WidgetFamily::systemMedium, WidgetFamily::systemLarge}) {
    for (bool withDialog : {false, true}) {
      SCOPED_TRACE(std::string(widgetkit::toString(family)) + (withDialog ? " with a dialog" : ""));
      Shown shown;
      show(tester, shown, entryOf(payload(3, withDialog)), family);
      if (withDialog) {
        // The rows are covered by the dialog: nothing under it is a link.
        tester.tap(find::text("登录栗坊"));
        EXPECT_TRUE(shown.opened.empty());
        continue;
      }
      tester.tap(find::text(titleOf(1)));
      tester.tap(find::text(titleOf(2)));
      // Joined to the link's query by "&", before its fragment.
      EXPECT_EQ(shown.opened,
                (std::vector<std::string>{
                    "tavlin://nimbo.test/movie/1?a=b&source=home_subject_collection_widget#f",
                    "tavlin://nimbo.test/movie/2?a=b&source=home_subject_collection_widget#f"}));
    }
  }
  // The small and lock-screen faces have no links of their own.
  for (auto family : {WidgetFamily::systemSmall, WidgetFamily::accessoryRectangular}) {
    SCOPED_TRACE(widgetkit::toString(family));
    Shown shown;
    show(tester, shown, entryOf(payload(3)), family);
    tester.tap(find::text(titleOf(0)), /*warnIfMissed=*/false);
    EXPECT_TRUE(shown.opened.empty());
  }
}

TEST(HotRankViewsTest, ARatingIsGoldAt13PointsOnlyWhenRatedAndShrinksToHalfBeforeItIsCut) {
  ui::testing::WidgetTester tester;
  Shown shown;
  for (auto family :
       {WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::systemLarge}) {
    SCOPED_TRACE(widgetkit::toString(family));
    show(tester, shown, entryOf(payload(3)), family);
    // The small face is narrow for the test engine's wide glyphs: its ratings get smaller, down to
    // half their size; the others have the room.
    const bool narrow = family == WidgetFamily::systemSmall;
    const auto& rated = tester.widget<ui::Text>(find::text("8.5").first());
    EXPECT_LE(rated.style->fontSize.value_or(0), 13);
    EXPECT_GE(rated.style->fontSize.value_or(0), narrow ? 6.5 : 13);
    EXPECT_EQ(rated.style->color, ui::Color(0xFFFFC46C));
    const auto& unrated = tester.widget<ui::Text>(find::text("暂无评分"));
    EXPECT_LE(unrated.style->fontSize.value_or(0), 11);
    EXPECT_GE(unrated.style->fontSize.value_or(0), narrow ? 5.5 : 11);
    EXPECT_EQ(unrated.style->color, ui::Color(0xFFFFFFFF).withOpacity(0.5));
    const auto& rank = tester.widget<ui::Text>(find::text("100"));
    EXPECT_EQ(rank.style->fontFamily, "Optima");
    EXPECT_EQ(rank.style->fontStyle, ui::FontStyle::italic);
    EXPECT_EQ(rank.style->fontWeight, ui::FontWeight::w700);
  }
}

TEST(HotRankViewsTest, OnTheLockScreenALongTitleIsCutBeforeTheRating) {
  ui::testing::WidgetTester tester;
  Shown shown;
  auto collection = payload(1);
  show(tester, shown, entryOf(collection), WidgetFamily::accessoryRectangular);
  const double ratingWidth = tester.getSize(find::text("8.5")).width;
  collection.items[0].title = std::string(60, 'x');
  show(tester, shown, entryOf(collection), WidgetFamily::accessoryRectangular);
  const auto rating = tester.getRect(find::text("8.5"));
  EXPECT_EQ(rating.width(), ratingWidth);
  EXPECT_LE(rating.right, widgetkit::widgetSize(WidgetFamily::accessoryRectangular).width);
  EXPECT_LE(tester.getRect(find::text(collection.items[0].title)).right, rating.left);
}

TEST(HotRankViewsTest, OnTheLockScreenTheIconKeepsItsSizeAndALongReasonLeavesTheTitleRoom) {
  const double width = widgetkit::widgetSize(WidgetFamily::accessoryRectangular).width;
  const std::string longText(60, 'x');
  struct Case {
    const char* name;
    std::string title;
    std::optional<std::string> reason;  // none: rated 8.5
  };
  const Case cases[] = {
      {"long title, rated", longText, std::nullopt},
      {"short title, long reason", "条目", longText},
      {"long title, long reason", longText, std::string(60, 'y')},
  };
  ui::testing::WidgetTester tester;
  Shown shown;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto collection = payload(1);
    auto& item = collection.items[0];
    item.title = c.title;
    if (c.reason) item.rating.reset(), item.nullRatingReason = c.reason;
    show(tester, shown, entryOf(collection), WidgetFamily::accessoryRectangular);
    EXPECT_THAT(tester.takeScreenProblems(), IsEmpty());
    const auto icon = tester.getRect(find::byType<ui::RawImage>());
    EXPECT_EQ(icon.width(), kIconSide);
    EXPECT_EQ(icon.height(), kIconSide);
    const auto title = tester.getRect(find::text(c.title));
    const auto rating = tester.getRect(find::text(item.ratingText()));
    EXPECT_LE(icon.right, title.left);
    EXPECT_LE(title.right, rating.left);
    EXPECT_LE(rating.right, width);
    // The title gives way first, yet keeps a third of the line (to a whole glyph of the test
    // engine) or its whole width; beside a title cut, the rating takes at most half the line
    // and what the cut title leaves unused (less than a glyph).
    const double wholeTitle = 12.0 * static_cast<double>(runtime::graphemes(c.title).size());
    EXPECT_GE(title.width(), std::min(width / 3 - 12, wholeTitle));
    if (title.width() < wholeTitle) {
      EXPECT_LE(rating.width(), width / 2 + 12);
    }
  }
}

// The rating's half-line cap is for a rating that would push the title out: beside a short
// title an ordinary number the server sends with all its digits stays whole.
TEST(HotRankViewsTest, OnTheLockScreenARatingBesideAShortTitleIsNotCut) {
  const double width = widgetkit::widgetSize(WidgetFamily::accessoryRectangular).width;
  auto collection = payload(1);
  auto& item = collection.items[0];
  item.title = "条目";
  item.rating->value = 0.3000001;
  ui::testing::WidgetTester tester;
  Shown shown;
  show(tester, shown, entryOf(collection), WidgetFamily::accessoryRectangular);
  EXPECT_THAT(tester.takeScreenProblems(), IsEmpty());
  const std::string text = item.ratingText();
  ASSERT_GT(12.0 * static_cast<double>(text.size()), width / 2);
  const auto rating = tester.getRect(find::text(text));
  EXPECT_EQ(rating.width(), 12.0 * static_cast<double>(text.size()));
  EXPECT_LE(rating.right, width);
  EXPECT_EQ(tester.getRect(find::text("条目")).width(), 24);
}

TEST(HotRankViewsTest, OnTheSmallFaceANineteenDigitRankShrinksAndIsCutBesideTheTitle) {
  auto collection = payload(3);
  for (std::size_t i = 0; i < collection.items.size(); ++i) {
    auto& item = collection.items[i];
    item.rank = std::numeric_limits<std::int64_t>::max();
    // Each row's rating its own text.
    if (item.rating) item.rating->value = 8.1 + 0.1 * static_cast<double>(i);
  }
  ui::testing::WidgetTester tester;
  Shown shown;
  show(tester, shown, entryOf(collection), WidgetFamily::systemSmall);
  EXPECT_THAT(tester.takeScreenProblems(), IsEmpty());
  const double width = widgetkit::widgetSize(WidgetFamily::systemSmall).width;
  const auto ranks = find::text(std::to_string(std::numeric_limits<std::int64_t>::max()));
  ASSERT_THAT(ranks, ui::testing::findsNWidgets(3));
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(titleOf(i));
    const auto rank = ranks.at(i);
    // Down to half its size, in at most a third of the row after its 15 points of padding.
    EXPECT_GE(tester.widget<ui::Text>(rank).style->fontSize.value_or(0), 7.5);
    const auto box = tester.getRect(rank);
    EXPECT_GE(box.left, 15);
    EXPECT_LE(box.right, 15 + width / 3 + 0.01);
    const auto title = tester.getRect(find::text(titleOf(i)));
    const auto rating = tester.getRect(find::text(collection.items[i].ratingText()));
    EXPECT_LE(box.right, title.left);
    EXPECT_LE(title.right, rating.left);
    EXPECT_GT(rating.width(), 0);
    EXPECT_LE(rating.right, width);
  }
}

// Beside a 19-digit rank every face keeps each text of the row readable: nothing overflows, no
// text is cut to its ellipsis alone, a title keeps at least its first character, and a short
// title stays whole while the rank takes the room it leaves.
TEST(HotRankViewsTest, BesideANineteenDigitRankEveryTextKeepsSomethingToShow) {
  struct Case {
    WidgetFamily family;
    std::size_t entries;
    std::string title;
    bool rated;
    // 13 points a glyph in the test engine: the first one and the ellipsis at least, or the
    // whole short title where the row has room for it beside the rank's least part.
    double leastTitle;
  };
  const std::string longTitle(200, 'W');
  const Case cases[] = {
      {WidgetFamily::systemLarge, 1, longTitle, true, 26},
      {WidgetFamily::systemLarge, 5, longTitle, false, 26},
      {WidgetFamily::systemLarge, 5, "短标题", true, 39},
      {WidgetFamily::systemMedium, 3, "短标题", false, 39},
      {WidgetFamily::systemMedium, 3, longTitle, true, 26},
      {WidgetFamily::systemSmall, 3, "短标题", true, 26},
      {WidgetFamily::systemSmall, 3, longTitle, false, 26},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(widgetkit::toString(c.family)) + ", " + std::to_string(c.entries) +
                 " entries, " + (c.title == longTitle ? "long" : "short") + " title, " +
                 (c.rated ? "rated" : "not yet out"));
    auto collection = payload(c.entries);
    for (auto& item : collection.items) {
      item.rank = std::numeric_limits<std::int64_t>::max();
      item.title = c.title;
      if (c.rated) {
        item.rating = SubjectRating{.value = 8.5, .starCount = 4};
      } else {
        item.rating.reset();
        item.nullRatingReason = "尚未上映";
      }
    }
    ui::DebugChecksScope checks;
    ui::testing::WidgetTester tester;
    Shown shown;
    show(tester, shown, entryOf(collection), c.family);
    for (const auto& problem : tester.takeScreenProblems()) ADD_FAILURE() << problem.toString();
    const double width = widgetkit::widgetSize(c.family).width;
    // A long title's text is held cut to what a line can show.
    const auto titles = find::textContaining(c.title.substr(0, 20));
    const auto ratings = find::text(collection.items[0].ratingText());
    const std::size_t rows =
        std::min<std::size_t>(c.entries, c.family == WidgetFamily::systemLarge ? 5 : 3);
    ASSERT_THAT(titles, ui::testing::findsNWidgets(rows));
    for (std::size_t i = 0; i < rows; ++i) {
      const auto title = tester.getRect(titles.at(i));
      const auto rating = tester.getRect(ratings.at(i));
      EXPECT_GE(title.width(), c.leastTitle);
      EXPECT_GT(rating.width(), 0);
      EXPECT_LE(title.right, rating.left);
      EXPECT_LE(rating.right, width);
    }
  }
}

// The medium and large faces hold a 19-digit rank as the small face does (shrunk, then cut, in a
// third of the row), and their type badges stay whole on one line beside long titles.
TEST(HotRankViewsTest, OnTheMediumAndLargeFacesTheTypeBadgeStaysOneLineBesideANineteenDigitRank) {
  auto collection = payload(3);
  for (auto& item : collection.items) {
    item.rank = std::numeric_limits<std::int64_t>::max();
    item.title = std::string(40, 'x');
  }
  // The test engine draws each glyph one em wide and high: "电影" at 9 points is 18 x 9 on one
  // line.
  const ui::Size badge{18, 9};
  ui::testing::WidgetTester tester;
  Shown shown;
  for (auto family : {WidgetFamily::systemMedium, WidgetFamily::systemLarge}) {
    SCOPED_TRACE(widgetkit::toString(family));
    show(tester, shown, entryOf(collection), family);
    EXPECT_THAT(tester.takeScreenProblems(), IsEmpty());
    const auto badges = find::text("电影");
    ASSERT_THAT(badges, ui::testing::findsNWidgets(3));
    const auto titles = find::text(collection.items[0].title);
    for (std::size_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(tester.widget<ui::Text>(badges.at(i)).maxLines, 1);
      const auto box = tester.getRect(badges.at(i));
      EXPECT_EQ(box.size(), badge);
      // The title gives way to it.
      EXPECT_LE(tester.getRect(titles.at(i)).right, box.left);
    }
  }
}

// A type name far longer than any usual one is cut in a quarter of the row: the title, the
// rating and the trend keep their places inside the widget.
TEST(HotRankViewsTest, OnTheMediumAndLargeFacesALongTypeNameIsCutInAQuarterOfTheRow) {
  auto collection = payload(3);
  for (std::size_t i = 0; i < collection.items.size(); ++i) {
    auto& item = collection.items[i];
    item.typeName = std::string(60, 'y');
    // Each row's rating its own text.
    if (item.rating) item.rating->value = 8.1 + 0.1 * static_cast<double>(i);
  }
  ui::testing::WidgetTester tester;
  Shown shown;
  for (auto family : {WidgetFamily::systemMedium, WidgetFamily::systemLarge}) {
    SCOPED_TRACE(widgetkit::toString(family));
    show(tester, shown, entryOf(collection), family);
    EXPECT_THAT(tester.takeScreenProblems(), IsEmpty());
    const double width = widgetkit::widgetSize(family).width;
    const auto badges = find::text(collection.items[0].typeName);
    ASSERT_THAT(badges, ui::testing::findsNWidgets(3));
    for (std::size_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const auto badge = tester.getRect(badges.at(i));
      // Its plate's 3 points a side within the quarter.
      EXPECT_LE(badge.width(), width / 4 - 6 + 0.01);
      EXPECT_GT(badge.width(), 0);
      const auto title = tester.getRect(find::text(titleOf(i)));
      const auto rating = tester.getRect(find::text(collection.items[i].ratingText()));
      EXPECT_LE(title.right, badge.left);
      EXPECT_LE(badge.right, rating.left);
      EXPECT_GT(rating.width(), 0);
      EXPECT_LE(rating.right, width);
    }
  }
}

// An empty rank keeps its colours on the whole widget, as the small face does: the header alone
// does not float over the bare wallpaper.
TEST(HotRankViewsTest, WithoutEntriesThePaletteStillFillsEveryHomeScreenFace) {
  const auto gradient = ui::testing::find::byWidgetPredicate([](const ui::Widget& w) {
    const auto* box = dynamic_cast<const ui::DecoratedBox*>(&w);
    return box && box->decoration.gradient;
  });
  ui::testing::WidgetTester tester;
  Shown shown;
  for (auto family :
       {WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::systemLarge}) {
    SCOPED_TRACE(widgetkit::toString(family));
    show(tester, shown, entryOf(payload(0)), family);
    EXPECT_THAT(tester.takeScreenProblems(), IsEmpty());
    ASSERT_THAT(gradient, ui::testing::findsOneWidget());
    const auto size = widgetkit::widgetSize(family);
    EXPECT_EQ(tester.getRect(gradient), ui::Rect::fromLTWH(0, 0, size.width, size.height));
    EXPECT_EQ(count(find::text("栗坊实时热门书影音")), 1u);
  }
}

TEST(HotRankViewsTest, WidgetURLIsTheDialogsLinkOrTheListsWithTheSourceItem) {
  auto plain = payload(1);
  EXPECT_EQ(subjectCollectionWidgetURL(plain)->absoluteString(),
            "tavlin://nimbo.test/hot?tab=all&source=home_subject_collection_widget#top");
  plain.subjectCollection.uri = *foundation::URL::URLWithString("tavlin://nimbo.test/hot");
  EXPECT_EQ(subjectCollectionWidgetURL(plain)->absoluteString(),
            "tavlin://nimbo.test/hot?source=home_subject_collection_widget");
  plain.subjectCollection.uri = *foundation::URL::URLWithString("tavlin://nimbo.test/hot?a=1&");
  EXPECT_EQ(subjectCollectionWidgetURL(plain)->absoluteString(),
            "tavlin://nimbo.test/hot?a=1&source=home_subject_collection_widget");
  EXPECT_EQ(subjectCollectionWidgetURL(payload(1, true))->absoluteString(),
            "tavlin://nimbo.test/login?from=widget&source=home_subject_collection_widget");

  // The entry view sets it for every family, placeholders too.
  ui::testing::WidgetTester tester;
  Shown shown;
  for (bool placeholder : {false, true}) {
    widgetkit::WidgetEnvironment env;
    env.family = WidgetFamily::systemMedium;
    viewkit::ViewContext context{env.environmentValues()};
    viewkit::AnyView(SubjectCollectionWidgetEntryView(entryOf(payload(2, true), placeholder)))
        .build(context);
    ASSERT_TRUE(context.preferences->widgetURL);
    EXPECT_EQ(context.preferences->widgetURL->absoluteString(),
              "tavlin://nimbo.test/login?from=widget&source=home_subject_collection_widget");
  }
}

TEST(HotRankViewsTest, APlaceholderIsRedactedAndTheLockScreenShowsTheDialogInsteadOfTheList) {
  ui::testing::WidgetTester tester;
  Shown shown;
  show(tester, shown, entryOf(payload(3), true), WidgetFamily::systemMedium);
  EXPECT_EQ(tester.widget<ui::Text>(find::text(titleOf(0))).style->color, ui::Color::transparent());
  show(tester, shown, entryOf(payload(3), false), WidgetFamily::systemMedium);
  EXPECT_EQ(tester.widget<ui::Text>(find::text(titleOf(0))).style->color, ui::Color(0xFFFFFFFF));

  show(tester, shown, entryOf(payload(3, true)), WidgetFamily::accessoryRectangular);
  EXPECT_EQ(count(find::text(titleOf(0))), 0u);
  EXPECT_EQ(count(find::text("登录后在锁屏查看")), 1u);
}

TEST(HotRankViewsTest, PaletteColoursFallBackEachOnItsOwnAndDimWhatWhiteTextsWouldVanishOn) {
  struct Case {
    bool isDark;
    const char* light;
    const char* dark;
    ui::Color mask;
    ui::Color lightColor;
    ui::Color darkColor;
  };
  const ui::Color clear(0x00000000);
  const ui::Color halfBlack = ui::Color(0xFF000000).withOpacity(0.5);
  const Case cases[] = {
      {true, "#8090A0", "#203040", clear, ui::Color(0xFF8090A0), ui::Color(0xFF203040)},
      {false, "8090A0", "0x20304080", halfBlack, ui::Color(0xFF8090A0), ui::Color(0x80203040)},
      // Three digits and an empty text: white to black.
      {false, "abc", "", halfBlack, ui::Color(0xFFFFFFFF), ui::Color(0xFF000000)},
      // A light text that does not read gives white, on which the white texts would vanish:
      // dimmed although the scheme says dark.
      {true, "#zz0000", "#203040", halfBlack, ui::Color(0xFFFFFFFF), ui::Color(0xFF203040)},
      // Colours too light for white texts, said to be dark: dimmed all the same.
      {true, "#FFFFFF", "#FFFFFF", halfBlack, ui::Color(0xFFFFFFFF), ui::Color(0xFFFFFFFF)},
      {true, "#8090A0", "#E0E8F0", halfBlack, ui::Color(0xFF8090A0), ui::Color(0xFFE0E8F0)},
      // See-through colours (ARGB texts read as RRGGBBAA) show the light home screen through:
      // dimmed although the scheme says dark.
      {true, "#FF1E2A38", "#FF813D00", halfBlack, ui::Color(0x38FF1E2A), ui::Color(0x00FF813D)},
  };
  viewkit::EnvironmentValues light;
  light.colorScheme = viewkit::ColorScheme::light;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.light) + " / " + c.dark);
    const auto palette = CollectionPalette::of(
        {.isDark = c.isDark, .primaryColorDarkStr = c.dark, .primaryColorLightStr = c.light},
        light);
    EXPECT_EQ(palette.mask, c.mask);
    EXPECT_EQ(palette.light, c.lightColor);
    EXPECT_EQ(palette.dark, c.darkColor);
  }
  // On the dark home screen the same see-through colours show its dark wallpaper through, on
  // which white reads: they are kept undimmed, as the scheme asks.
  viewkit::EnvironmentValues dark;
  dark.colorScheme = viewkit::ColorScheme::dark;
  EXPECT_EQ(
      CollectionPalette::of(
          {.isDark = true, .primaryColorDarkStr = "#FF813D00", .primaryColorLightStr = "#FF1E2A38"},
          dark)
          .mask,
      clear);
}

// Schemes marked dark on which white would not read: a server's white, and see-through colours
// over the home screen (in either colour scheme). The home-screen faces dim what needs it, so
// their white texts read.
TEST(HotRankViewsTest, SchemesSaidToBeDarkStillCarryTheWhiteTexts) {
  ui::DebugChecksScope checks;
  const auto previous = ui::TextEngine::setCurrent(std::make_shared<ui::PangoTextEngine>());
  const std::pair<const char*, const char*> schemes[] = {
      {"#FFFFFF", "#F4F4F4"}, {"#FF1E2A38", "#FF813D00"}, {"#FFFFFF00", "#FF1E2A38"}};
  const auto configuration = SubjectCollectionWidget().body({17, 0, 0});
  for (const auto& [light, dark] : schemes) {
    auto collection = payload(3, false, /*isDark=*/true);
    collection.subjectCollection.colorScheme.primaryColorLightStr = light;
    collection.subjectCollection.colorScheme.primaryColorDarkStr = dark;
    const auto entry = entryOf(collection);
    for (auto scheme : {viewkit::ColorScheme::light, viewkit::ColorScheme::dark}) {
      for (auto family :
           {WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::systemLarge}) {
        SCOPED_TRACE(std::string(light) + " / " + dark +
                     (scheme == viewkit::ColorScheme::dark ? ", dark " : ", light ") +
                     std::string(widgetkit::toString(family)));
        std::vector<std::string> problems;
        testing::drawWidgetEntry<SubjectCollectionWidgetEntryView>(configuration, entry, family,
                                                                   &problems, {}, scheme);
        for (const auto& problem : problems) ADD_FAILURE() << problem;
      }
    }
  }
  ui::TextEngine::setCurrent(previous);
}

// Pictures of every face of the sample payload, with a light and a dark list scheme, covered by
// a grant dialog and as the redacted placeholder, checked for screen problems. Covers are left
// out: nothing is fetched.
TEST(HotRankViewsTest, Pictures) {
  // Each must be written and show no screen problem.
  testing::PictureFolder folder("hot-rank-pictures");
  const auto previous = ui::TextEngine::setCurrent(std::make_shared<ui::PangoTextEngine>());
  const auto bundle = foundation::Bundle::bundleWithPath(SELKA_EXTENSION_BUNDLE_DIR);
  ASSERT_TRUE(bundle);
  auto assets = std::make_shared<viewkit::AssetCatalog>();
  for (const auto& name : bundle->assetNames()) {
    std::ifstream in(*bundle->pathForAsset(name), std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    assets->add(name, viewkit::AssetImage{ui::decodeImage(bytes), 3});
  }
  std::ifstream sampleFile(std::filesystem::path(SELKA_EXTENSION_BUNDLE_DIR) /
                           "subject_real_time_hotest_items.json");
  Json sample = runtime::json::decode(
      std::string((std::istreambuf_iterator<char>(sampleFile)), std::istreambuf_iterator<char>()));
  for (auto& item : sample["subject_collection_items"]) item.erase("cover");
  const auto configuration = SubjectCollectionWidget().body({17, 0, 0});
  struct Variant {
    const char* name;
    bool isDark;
    bool withDialog;
    bool placeholder;
  };
  const Variant variants[] = {{"light-scheme", false, false, false},
                              {"dark-scheme", true, false, false},
                              {"grant", true, true, false},
                              {"placeholder", false, false, true}};
  for (auto family : {WidgetFamily::systemSmall, WidgetFamily::systemMedium,
                      WidgetFamily::systemLarge, WidgetFamily::accessoryRectangular}) {
    for (const auto& v : variants) {
      Json json = sample;
      auto& scheme = json["subject_collection"]["background_color_scheme"];
      scheme["is_dark"] = v.isDark;
      if (v.isDark)
        scheme["primary_color_light"] = "#8A6A4A", scheme["primary_color_dark"] = "#3A2A1E";
      if (v.withDialog) json["grant_dialog"] = runtime::json::decode(kDialog);
      const SubjectCollectionEntry entry{
          .date = {},
          .isPlaceholder = v.placeholder,
          .collection = NMBSubjectCollectionItemArray::fromJson(json)};
      const auto path =
          folder / ("hot-rank-" + std::string(widgetkit::toString(family)) + "-" + v.name + ".png");
      testing::drawWidgetEntry<SubjectCollectionWidgetEntryView>(configuration, entry, family,
                                                                 folder.problems(), assets)
          ->writePng(path.string());
      folder.expectClean(path);
    }
  }
  ui::TextEngine::setCurrent(previous);
}

}  // namespace
}  // namespace selka
