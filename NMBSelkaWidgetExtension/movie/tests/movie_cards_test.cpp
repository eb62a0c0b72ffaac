/*
 * Builds movies from small JSON payloads, shows the widget's cards at their family's size and
 * checks what was painted, while the style helpers and the tap link are checked from tables
 * without any drawing. A movie goes from JSON through TodayMovie into a view or a SimpleEntry,
 * then into a viewkit environment with a fixed drawing time, and from there into the tester or a
 * PNG file. The time zone and the current text engine are process-wide, so whatever a test or the
 * fixture replaces is put back afterwards. The picture tests render with real glyphs and the
 * extension's own assets instead of the tester's fixed metrics.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "NMBSelkaWidgetExtension/movie/accessory_rectangular_movie_view.hpp"
#include "NMBSelkaWidgetExtension/movie/large_movie_view.hpp"
#include "NMBSelkaWidgetExtension/movie/medium_movie_view.hpp"
#include "NMBSelkaWidgetExtension/movie/movie_card_style.hpp"
#include "NMBSelkaWidgetExtension/movie/nmb_selka_widget_entry_view.hpp"
#include "NMBSelkaWidgetExtension/tests/picture_folder.hpp"
#include "platform/foundation/bundle.hpp"
#include "platform/foundation/time_zone.hpp"
#include "platform/ui/painting/image_codec.hpp"
#include "platform/ui/testing/finders.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui_raster/pango_text_engine.hpp"
#include "platform/viewkit/asset_catalog.hpp"
#include "platform/viewkit/view_blur.hpp"
#include "platform/viewkit/view_renderer.hpp"
#include "platform/widgetkit/widget_environment.hpp"
#include "platform/widgetkit/widget_rendering.hpp"

namespace selka::movie {
namespace {

using viewkit::AnyView;
using widgetkit::WidgetFamily;

// 2024-02-10 00:30 in Shanghai: the first day of the lunar year.
const runtime::Instant kLunarNewYear(runtime::seconds(1707496200));

// The extras are JSON objects merged into the subject and the comment, so a case names only the
// keys it is about and the rest of the payload stays readable. Everything goes through
// TodayMovie::fromJson, the reader that replies go through as well.
TodayMovie movieWith(const std::string& extraSubject = "", const std::string& extraComment = "",
                     const std::string& content = "山那边有人在等你") {
  runtime::Json json = runtime::Json::parse(
      R"({"comment":{},"today":{"date":"2026-05-01"},"subject":{"title":"山海之间",
          "rating":{"count":3,"value":8.6}}})");
  // Set as a value, not spliced into the text: a raw line break inside a JSON string would not
  // parse, and some tests pass content with line breaks.
  json["comment"]["content"] = content;
  // An empty argument means no extras; it has to be skipped because an empty text is not valid
  // JSON.
  if (!extraSubject.empty()) json["subject"].update(runtime::Json::parse(extraSubject));
  if (!extraComment.empty()) json["comment"].update(runtime::Json::parse(extraComment));
  return TodayMovie::fromJson(json);
}

// A placeholder has no image map at all, while a loaded entry has an empty one, which stands for a
// load that ended without a poster.
SimpleEntry entryOf(TodayMovie movie, bool placeholder = false) {
  return SimpleEntry{
      .date = kLunarNewYear,
      .movieModel = {.movie = std::make_shared<const TodayMovie>(std::move(movie)),
                     .imageMap =
                         placeholder ? std::nullopt : std::optional(MovieModel::ImageMap{})},
      .isPlaceholder = placeholder};
}

// Fixes the drawing time as well as the family and system version, so the date on a card does not
// depend on the day the test runs.
viewkit::EnvironmentValues environmentOf(WidgetFamily family, int os) {
  widgetkit::WidgetEnvironment env;
  env.family = family;
  env.operatingSystemVersion = {os, 0, 0};
  env.now = kLunarNewYear;
  return env.environmentValues();
}

// Shows the view at the family's size; answers what it told the widget.
std::shared_ptr<viewkit::Preferences> show(ui::testing::WidgetTester& tester, const AnyView& view,
                                           WidgetFamily family, int os = 17) {
  // The context is kept in a local because its preferences are the result: they carry what the
  // view hands to the widget without painting it, such as the link.
  viewkit::ViewContext context{environmentOf(family, os)};
  const auto size = widgetkit::widgetSize(family);
  // The box holds the card to its family's size, so it is laid out as in the widget and not to the
  // extent of the tester's surface.
  tester.pumpWidget(ui::make<ui::Align>(
      {.alignment = ui::Alignment::topLeft(),
       .child = ui::make<ui::SizedBox>(
           {.width = size.width, .height = size.height, .child = view.build(context)})}));
  return context.preferences;
}

// The painted texts with the line breaks of the layout taken out (the fixed-metrics engine of
// the tests wraps early).
std::vector<std::string> paintedLines(const ui::testing::WidgetTester& tester) {
  std::vector<std::string> out;
  // Taken by value, since the line breaks are erased from the copy.
  for (auto t : tester.paintedTexts()) {
    std::erase(t, '\n');
    out.push_back(t);
  }
  return out;
}

// Compares whole texts, first as painted and then with line breaks removed. The first pass is
// needed for texts whose own line breaks belong to them, such as a two-line comment; the second
// finds texts that the layout wrapped.
bool painted(const ui::testing::WidgetTester& tester, const std::string& text) {
  for (const auto& t : tester.paintedTexts()) {
    if (t == text) return true;
  }
  return std::ranges::count(paintedLines(tester), text) > 0;
}

// Pins the zone because the cards show a calendar day: the fixed instant is 10 February in
// Shanghai but still 9 February in UTC. The setting is process-wide, so TearDown clears it for the
// tests that follow.
class MovieCardsTest : public ::testing::Test {
 protected:
  void SetUp() override { foundation::TimeZone::setDefaultIdentifier("Asia/Shanghai"); }
  void TearDown() override { foundation::TimeZone::setDefaultIdentifier(std::nullopt); }
  ui::testing::WidgetTester tester;
};

// Ten points are five stars, so the rating rounded to a whole number is the count of half stars.
// Halves round up: 6.5 gives 7, three full stars and a half, and 8.5 gives 9, four and a half.
// Rounding to even would give 6 and 8 instead.
TEST(MovieCardStyleTest, StarsCountHalfStarsOfTheRoundedRatingWithinTheRow) {
  struct Case {
    double value;
    const char* stars;  // f full, h half, e empty
  };
  const double inf = std::numeric_limits<double>::infinity();
  // Values outside 0 to 10 are held to the ends of the row and NaN counts as zero. 1e300 and the
  // infinities matter because converting a double beyond an integer's range is undefined in C++,
  // so the limit has to apply before any such conversion.
  const Case cases[] = {
      {0, "eeeee"},     {7.3, "fffhe"}, {7.5, "ffffe"},  {6.5, "fffhe"},
      {8.5, "ffffh"},   {9.6, "fffff"}, {10, "fffff"},   {0.9, "heeee"},
      {0.4, "eeeee"},   {-3, "eeeee"},  {-0.6, "eeeee"}, {12, "fffff"},
      {1e300, "fffff"}, {inf, "fffff"}, {-inf, "eeeee"}, {std::nan(""), "eeeee"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    std::string got;
    for (const char* star : ratingStarAssets(c.value)) {
      got += std::string(star) == "ic_rate_full"   ? 'f'
             : std::string(star) == "ic_rate_half" ? 'h'
                                                   : 'e';
    }
    EXPECT_EQ(got, c.stars);
  }
}

TEST(MovieCardStyleTest, RatingTextHasOneDigitAfterThePoint) {
  EXPECT_EQ(ratingText(0), "0.0");
  EXPECT_EQ(ratingText(7.3), "7.3");
  EXPECT_EQ(ratingText(10), "10.0");
  // 8.25 is exact in binary, so this is a true tie, and the text takes the even digit. The stars
  // treat ties differently and round them up.
  EXPECT_EQ(ratingText(8.25), "8.2");
  // The C library's numeric locale does not reach it.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr) {
    // German writes a decimal comma, so a formatter that follows the locale would give "7,3". The
    // check runs only where that locale is installed, as setlocale returns null otherwise.
    EXPECT_EQ(ratingText(7.3), "7.3");
    // setlocale acts on the whole process, so the default is put back for later tests.
    std::setlocale(LC_NUMERIC, "C");
  }
}

// Each colour is judged by whether it can be read, not by whether its scheme is present: an
// unreadable comment colour falls through to the subject's, and an unreadable one there to opaque
// black. The digits are accepted with or without the leading "#".
TEST(MovieCardStyleTest, TintIsTheCommentsColourThenTheSubjectsThenBlack) {
  struct Case {
    const char* name;
    const char* comment;
    const char* subject;
    std::uint32_t argb;
  };
  const Case cases[] = {
      {"comment's", R"({"color_scheme":{"primary_color_dark":"#112233"}})",
       R"({"color_scheme":{"primary_color_dark":"#445566"}})", 0xFF112233},
      {"no comment scheme", "", R"({"color_scheme":{"primary_color_dark":"#445566"}})", 0xFF445566},
      {"unreadable comment colour", R"({"color_scheme":{"primary_color_dark":"#12"}})",
       R"({"color_scheme":{"primary_color_dark":"445566"}})", 0xFF445566},
      {"both unreadable", R"({"color_scheme":{"primary_color_dark":""}})",
       R"({"color_scheme":{"primary_color_dark":"zz"}})", 0xFF000000},
      {"neither", "", "", 0xFF000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The arguments are the other way round from the table's columns: movieWith takes the subject
    // first.
    const auto movie = movieWith(c.subject, c.comment);
    EXPECT_EQ(movieTintColor(movie).value(), c.argb);
  }
}

// The source is added as one more query item: after "?" when the link has no query, after "&" when
// it has one, and before any fragment. A missing, empty or unparsable film link gives no link.
TEST(MovieCardStyleTest, TapLinkIsTheDialogsOrTheFilmsWithTheWidgetAsSource) {
  struct Case {
    const char* name;
    std::string subject;
    bool dialog;
    const char* link;
  };
  const Case cases[] = {
      {"film", R"({"uri":"tavlin://nimbo.test/movie/1"})", false,
       "tavlin://nimbo.test/movie/1?source=home_selka_widget"},
      {"film with query and fragment", R"({"uri":"tavlin://nimbo.test/movie/1?a=b#c"})", false,
       "tavlin://nimbo.test/movie/1?a=b&source=home_selka_widget#c"},
      {"dialog wins", R"({"uri":"tavlin://nimbo.test/movie/1"})", true,
       "tavlin://nimbo.test/login?from=widget&source=home_selka_widget"},
      {"no film link", "", false, ""},
      {"empty film link", R"({"uri":""})", false, ""},
      {"film link that is no URL", R"({"uri":"tavlin://a b"})", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto movie = movieWith(c.subject);
    if (c.dialog) {
      // This link already has a query, so the dialog case also covers joining with "&".
      movie.grantDialog = NMBGrantDialog::fromJson(runtime::Json::parse(
          R"({"title":"登录","subtitle":"看看","action":"去登录","icon":"https://i.test/a.png",
              "uri":"tavlin://nimbo.test/login?from=widget"})"));
    }
    const auto link = NMBSelkaWidgetEntryView::tapLink(movie);
    // A missing link is compared as the empty string, which is how the table writes it.
    EXPECT_EQ(link ? link->absoluteString() : std::string(), c.link);
  }
}

// Blank subtitle lines are dropped before the limit of two applies: "\nA\n\nB\nC\n" leaves A, B
// and C, and only the first two are shown. The expected date is that of the environment's clock,
// not the payload's 2026-05-01.
TEST_F(MovieCardsTest, TheLargeCardShowsTheFilmTheStarsTwoSubtitleLinesAndTheDateOfDrawing) {
  const auto movie = movieWith(R"({"card_subtitle":"\nA\n\nB\nC\n"})");
  show(tester,
       LargeMovieView({.movie = std::make_shared<const TodayMovie>(movie),
                       .imageMap = MovieModel::ImageMap{}}),
       WidgetFamily::systemLarge);
  for (const char* text : {"山那边有人在等你", "《山海之间》", "栗坊评分8.6", "A", "B", "10",
                           "二月", "星期六", "农历正月初一"}) {
    EXPECT_TRUE(painted(tester, text)) << text;
  }
  // Had blank lines counted towards the limit, B would be missing as well.
  EXPECT_FALSE(painted(tester, "C"));
}

TEST_F(MovieCardsTest, AnEmptyCommentLeavesOnlyTheFilmLines) {
  auto movie = movieWith("", "", "");
  // A short title keeps the film line in one piece, as the last check compares the painted texts
  // with their layout line breaks left in.
  movie.subject.title = "山海";
  show(tester,
       LargeMovieView(
           {.movie = std::make_shared<const TodayMovie>(movie), .imageMap = std::nullopt}),
       WidgetFamily::systemLarge);
  EXPECT_TRUE(painted(tester, "《山海》"));
  show(tester,
       MediumMovieView(
           {.movie = std::make_shared<const TodayMovie>(movie), .imageMap = std::nullopt}),
       WidgetFamily::systemMedium);
  EXPECT_TRUE(painted(tester, "《山海》"));
  // The medium card puts the comment in quotation marks, so an empty comment must not leave a bare
  // pair behind.
  EXPECT_FALSE(painted(tester, "\"\""));
  show(tester,
       AccessoryRectangularMovieView(
           {.movie = std::make_shared<const TodayMovie>(movie), .imageMap = std::nullopt}),
       WidgetFamily::accessoryRectangular);
  // Comparing the whole list also shows that no empty third text is painted for the comment.
  EXPECT_EQ(tester.paintedTexts(), (std::vector<std::string>{"《山海》", "8.6"}));
}

TEST_F(MovieCardsTest, TheMediumCardQuotesTheCommentAndKeepsItsLineBreaks) {
  const auto movie = movieWith("", "", "第一行\n第二行");
  show(tester,
       MediumMovieView(
           {.movie = std::make_shared<const TodayMovie>(movie), .imageMap = std::nullopt}),
       WidgetFamily::systemMedium);
  for (const char* text : {"\"第一行\n第二行\"", "《山海之间》", "栗坊评分8.6", "10", "二月",
                           "星期六", "农历正月初一"}) {
    EXPECT_TRUE(painted(tester, text)) << text;
  }
}

TEST_F(MovieCardsTest, TheLockScreenCardJoinsTheCommentsLines) {
  auto movie = movieWith("", "", "一\n二\n三");
  movie.subject.title = "山海";
  show(tester,
       AccessoryRectangularMovieView(
           {.movie = std::make_shared<const TodayMovie>(movie), .imageMap = std::nullopt}),
       WidgetFamily::accessoryRectangular);
  // The line breaks are removed with nothing put in their place, and the comment comes after the
  // title and the rating.
  EXPECT_EQ(tester.paintedTexts(), (std::vector<std::string>{"《山海》", "8.6", "一二三"}));
}

// The link leaves through the preferences and is the same for every family here, whichever card is
// chosen. The extra large family is expected to show the large card's weekday.
TEST_F(MovieCardsTest, TheEntryViewPicksTheCardByFamilyAndSetsTheLink) {
  const auto entry = entryOf(movieWith(R"({"uri":"tavlin://nimbo.test/movie/1"})"));
  struct Case {
    WidgetFamily family;
    int os;
    const char* marker;  // a text only that card paints
  };
  const Case cases[] = {
      {WidgetFamily::systemMedium, 17, "\"山那边有人在等你\""},
      {WidgetFamily::systemLarge, 17, "星期六"},
      {WidgetFamily::systemExtraLarge, 17, "星期六"},
      {WidgetFamily::accessoryRectangular, 16, "8.6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(widgetkit::toString(c.family));
    const auto preferences = show(tester, NMBSelkaWidgetEntryView(entry), c.family, c.os);
    EXPECT_TRUE(painted(tester, c.marker));
    // Stops before the link is dereferenced when a card has set none.
    ASSERT_TRUE(preferences->widgetURL);
    EXPECT_EQ(preferences->widgetURL->absoluteString(),
              "tavlin://nimbo.test/movie/1?source=home_selka_widget");
  }
}

TEST_F(MovieCardsTest, APlaceholderIsRedactedAndALoadedEntryIsNot) {
  // Redacted texts are drawn clear on a rounded bar each: one box more per text.
  const auto movie = movieWith();
  // Counts the boxes of the tree on show at the moment of the call, so the loaded card must be
  // counted before the placeholder replaces it.
  const auto boxes = [&] {
    return ui::testing::find::byType<ui::DecoratedBox>().evaluate().size();
  };
  show(tester, NMBSelkaWidgetEntryView(entryOf(movie, false)), WidgetFamily::systemMedium);
  const auto loaded = boxes();
  const auto texts = tester.paintedTexts().size();
  show(tester, NMBSelkaWidgetEntryView(entryOf(movie, true)), WidgetFamily::systemMedium);
  // The same movie is shown both times, so the loaded card's text count is the number of bars to
  // expect.
  EXPECT_EQ(boxes(), loaded + texts);
}

TEST_F(MovieCardsTest, ADialogCoversTheCardOrTakesItsPlaceOnTheLockScreen) {
  auto movie = movieWith();
  movie.grantDialog = NMBGrantDialog::fromJson(runtime::Json::parse(
      R"({"title":"登录栗坊","subtitle":"看看","action":"去登录","icon":"https://i.test/a.png",
          "uri":"tavlin://nimbo.test/login","lock_widget":{"default":{"grant_tip":"锁屏提示"}}})"));
  show(tester, NMBSelkaWidgetEntryView(entryOf(movie)), WidgetFamily::systemLarge);
  EXPECT_TRUE(painted(tester, "登录栗坊"));
  EXPECT_EQ(ui::testing::find::byType<viewkit::ViewBlur>().evaluate().size(), 1u);
  show(tester, NMBSelkaWidgetEntryView(entryOf(movie)), WidgetFamily::accessoryRectangular);
  // The exact list shows that the tip replaces the card: neither the film's title nor its rating
  // is painted.
  EXPECT_EQ(tester.paintedTexts(), std::vector<std::string>{"锁屏提示"});
}

// The extension's asset catalogue, as the system loads it (pictures drawn at 3x).
std::shared_ptr<const viewkit::AssetCatalog> extensionAssets() {
  auto catalog = std::make_shared<viewkit::AssetCatalog>();
  const auto bundle = foundation::Bundle::bundleWithPath(SELKA_ASSETS_DIR);
  for (const auto& name : bundle->assetNames()) {
    std::ifstream in(*bundle->pathForAsset(name), std::ios::binary);
    // The stream buffer iterators copy raw bytes without skipping white space. The extra
    // parentheses around the first one keep this line from being parsed as a function declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    catalog->add(name, viewkit::AssetImage{ui::decodeImage(bytes), 3});
  }
  return catalog;
}

// Pictures of the three cards (loaded and placeholder, light and dark) at their sizes, checked
// for screen problems.
TEST_F(MovieCardsTest, Pictures) {
  // Each must be written and show no screen problem.
  testing::PictureFolder folder("movie-pictures");
  // Real glyphs replace the fixed metrics so the pictures show true line lengths. The engine is
  // process-wide, hence the saved one is put back at the end.
  const auto previous = ui::TextEngine::setCurrent(std::make_shared<ui::PangoTextEngine>());
  const auto movie = movieWith(
      R"({"card_subtitle":"2024 / 中国 / 剧情 冒险\n导演 林远","color_scheme":{"primary_color_dark":"#35505F"}})",
      "", "有些路注定要一个人走，可总有人在山的那一边等你。");
  for (auto family : {WidgetFamily::systemMedium, WidgetFamily::systemLarge,
                      WidgetFamily::accessoryRectangular}) {
    for (bool placeholder : {false, true}) {
      for (auto scheme : {viewkit::ColorScheme::light, viewkit::ColorScheme::dark}) {
        // Family, state and scheme are all in the name, so the twelve pictures do not overwrite
        // each other.
        const std::string name =
            std::string(widgetkit::toString(family)) + (placeholder ? "-placeholder" : "") +
            (scheme == viewkit::ColorScheme::dark ? "-dark" : "-light") + ".png";
        auto env = environmentOf(family, 17);
        env.colorScheme = scheme;
        env.assets = extensionAssets();
        if (widgetkit::isAccessoryFamily(family)) env.foregroundColor = ui::Color(0xFF000000);
        viewkit::writeViewPng(NMBSelkaWidgetEntryView(entryOf(movie, placeholder)),
                              widgetkit::widgetSize(family), (folder / name).string(), env,
                              folder.problems());
        folder.expectClean(folder / name);
      }
    }
  }
  ui::TextEngine::setCurrent(previous);
}

// A poster that did not load shows the fallback asset; the white texts over it must still read
// whatever tint the payload gives (a light one, a clear one, none).
TEST_F(MovieCardsTest, WhiteTextsReadOnTheFallbackPosterWhateverTheTint) {
  testing::PictureFolder folder("movie-fallback-pictures");
  const auto previous = ui::TextEngine::setCurrent(std::make_shared<ui::PangoTextEngine>());
  struct Case {
    const char* name;
    const char* subject;
  };
  // The last case's "{}" is a valid object that adds no key, so that movie has no colour of its
  // own and takes the black default.
  const Case cases[] = {
      {"white", R"({"color_scheme":{"primary_color_dark":"#FFFFFF"}})"},
      {"clear", R"({"color_scheme":{"primary_color_dark":"#00000000"}})"},
      {"none", "{}"},
  };
  for (const auto& c : cases) {
    const auto movie = movieWith(c.subject, "", "有些路注定要一个人走，可总有人在山的那一边等你。");
    // The lock screen card is left out, since no poster is loaded for it.
    for (auto family : {WidgetFamily::systemMedium, WidgetFamily::systemLarge}) {
      const std::string name = std::string(widgetkit::toString(family)) + "-" + c.name + ".png";
      SCOPED_TRACE(name);
      auto env = environmentOf(family, 17);
      env.assets = extensionAssets();
      // Loaded, with no poster in its map.
      viewkit::writeViewPng(NMBSelkaWidgetEntryView(entryOf(movie)), widgetkit::widgetSize(family),
                            (folder / name).string(), env, folder.problems());
      folder.expectClean(folder / name);
    }
  }
  ui::TextEngine::setCurrent(previous);
}

}  // namespace
}  // namespace selka::movie
