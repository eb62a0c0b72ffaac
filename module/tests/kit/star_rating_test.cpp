#include <gtest/gtest.h>

#include "module/services/image_loader.hpp"
#include "module/testing/module_tester.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/widgets/star_rating/star_rating_widget.hpp"
#include "platform/imagekit/bitmap.hpp"
#include "platform/imagekit/image_coders_manager.hpp"
#include "platform/ui/testing/finders.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {
namespace {

namespace find = ui::testing::find;

class StarRatingTest : public ::testing::Test {
 protected:
  StarRatingTest() {
    imagekit::Bitmap bitmap(36, 36);
    m.host.replyValue("image.loadLocalImage",
                      channels::Value(imagekit::ImageCodersManager::shared().encode(
                          bitmap, imagekit::ImageFormat::png)));
  }
  void show(StarRatingWidgetArgs args) {
    args.onRatingChanged = [this](double r) { reports.push_back(r); };
    tester.pumpWidget(ui::make<ui::ViewMediaQuery>(
        {.child = ui::make<ui::Align>({
             .alignment = ui::Alignment::topLeft(),
             .child =
                 ui::make<ui::SizedBox>({.width = 200, .child = ui::make<StarRatingWidget>(args)}),
         })}));
    tester.pumpAndSettle();
  }
  // "full half empty ..." of the five stars.
  std::string stars() {
    std::string out;
    const auto images = find::byType<ui::Image>();
    for (std::size_t i = 0; i < images.count(); ++i) {
      const auto& image = tester.widget<ui::Image>(images.at(i));
      const auto& name = dynamic_cast<const NMBLocalImage&>(*image.image).imageName;
      if (!out.empty()) out += " ";
      out += name.substr(std::string("ic_rate_small_").size());
    }
    return out;
  }
  std::string number() { return *tester.widget<ui::Text>(find::byType<ui::Text>()).data; }
  // The cell (padding included) of star i.
  ui::Rect cell(int i) { return tester.getRect(find::byType<ui::GestureDetector>().at(i)); }

  testing::ModuleTester m;
  ui::testing::WidgetTester& tester = m.tester;
  std::vector<double> reports;
};

TEST_F(StarRatingTest, StarsAndNumberForARating) {
  const std::vector<std::tuple<double, std::string, std::string>> cases = {
      {7.2, "full full full half empty", "7.2"},
      {8, "full full full full empty", "8.0"},
      {10, "full full full full full", "10.0"},
      {0.5, "empty empty empty empty empty", "0.5"},   // 0.25 above star 0: empty
      {0.52, "half empty empty empty empty", "0.52"},  // 0.26 above: half
      {1.5, "half empty empty empty empty", "1.5"},    // 0.75 above: half
      {1.52, "full empty empty empty empty", "1.52"},  // 0.76 above: full
      {0, "empty empty empty empty empty", "0.0"},
      // Off the scale: shown as given.
      {11, "full full full full full", "11.0"},
      {14, "full full full full full", "14.0"},
      {-3, "empty empty empty empty empty", "-3.0"},
      {std::nan(""), "empty empty empty empty empty", "0.0"},
  };
  for (const auto& [rating, expectedStars, expectedNumber] : cases) {
    SCOPED_TRACE(rating);
    show({.rating = rating, .isDisplayOnly = false});
    EXPECT_EQ(stars(), expectedStars);
    EXPECT_EQ(number(), expectedNumber);
    EXPECT_EQ(tester.getSize(find::byType<ui::Image>().first()), (ui::Size{12, 12}));
    EXPECT_EQ(cell(1).left - cell(0).left, 13);  // 12 and 1 of padding on the right
  }
  const auto& style = *tester.widget<ui::Text>(find::byType<ui::Text>()).style;
  EXPECT_EQ(style.color, NMBColors::light().orangeBright);
  EXPECT_EQ(style.fontSize, 13);
}

TEST_F(StarRatingTest, DisplayOnlyWithoutRatingShowsTheReason) {
  show({.rating = 0, .nullRatingReason = "暂无评分", .isDisplayOnly = true});
  EXPECT_TRUE(find::text("暂无评分").exists());
  EXPECT_FALSE(find::byType<ui::Image>().exists());
  EXPECT_EQ(tester.getSize(find::byType<StarRatingWidget>()).height, 18);
  EXPECT_EQ(tester.widget<ui::Text>(find::text("暂无评分")).style->color,
            NMBColors::light().neutral4);

  // A score below 0 is still a score: the stars and its number, not the reason.
  show({.rating = -3, .nullRatingReason = "暂无评分", .isDisplayOnly = true});
  EXPECT_FALSE(find::text("暂无评分").exists());
  EXPECT_EQ(stars(), "empty empty empty empty empty");
  EXPECT_EQ(number(), "-3.0");

  // Display-only stars ignore taps.
  show({.rating = 6, .isDisplayOnly = true});
  tester.tapAt(cell(4).center());
  tester.pumpAndSettle();
  EXPECT_EQ(stars(), "full full full empty empty");
  EXPECT_TRUE(reports.empty());
}

TEST_F(StarRatingTest, TapMaths) {
  show({.rating = 0, .isDisplayOnly = false});
  auto tapStar = [&](int i, double x) {
    tester.tapAt({cell(i).left + x, cell(i).center().dy});
    tester.pumpAndSettle();
  };
  tapStar(2, 3);  // the left half of the third star
  EXPECT_EQ(stars(), "full full half empty empty");
  EXPECT_EQ(reports.back(), 5.0);
  tapStar(2, 6);  // x <= 6 is still the left half
  EXPECT_EQ(reports.back(), 5.0);
  tapStar(2, 6.5);
  EXPECT_EQ(reports.back(), 6.0);
  EXPECT_EQ(number(), "6.0");
  tapStar(0, 2);  // half a star
  EXPECT_EQ(reports.back(), 1.0);
  tapStar(0, 10);  // the first star again on a half-star rating clears it
  EXPECT_EQ(reports.back(), 0.0);
  EXPECT_EQ(stars(), "empty empty empty empty empty");
  tapStar(0, 10);  // from nothing: one star
  EXPECT_EQ(reports.back(), 2.0);
  tapStar(0, 2);  // and a second tap on one star clears it too
  EXPECT_EQ(reports.back(), 0.0);
}

TEST_F(StarRatingTest, DragMaths) {
  show({.rating = 2, .isDisplayOnly = false});
  const ui::Offset start = cell(0).center();
  auto gesture = tester.startGesture(start);
  gesture.moveBy({20, 0});  // beyond the slop: the drag starts
  tester.pump();
  // To 3.5 cells from the widget's left edge.
  gesture.moveTo({cell(0).left + 3.5 * 13, start.dy});
  tester.pump();
  // Each move reports what the last build showed: still the rounded score before it.
  const double beforeLastMove = reports.back();
  EXPECT_EQ(stars(), "full full full half empty");
  gesture.moveTo({cell(0).left + 3.5 * 13 + 1, start.dy});
  tester.pump();
  EXPECT_EQ(reports.back(), 7.0);  // 3.5 stars shown by the previous build
  EXPECT_NE(beforeLastMove, 7.0);
  gesture.moveTo({cell(4).right + 100, start.dy});  // past the last star
  tester.pump();
  EXPECT_EQ(stars(), "full full full full full");
  gesture.up();
  tester.pumpAndSettle();
  EXPECT_EQ(reports.back(), 10.0);  // the unrounded count at the end
  EXPECT_EQ(number(), "10.0");

  // A new rating from the parent replaces the count; the same one keeps the user's choice.
  show({.rating = 2, .isDisplayOnly = false});
  EXPECT_EQ(number(), "10.0");
  show({.rating = 4, .isDisplayOnly = false});
  EXPECT_EQ(number(), "4.0");
}

TEST_F(StarRatingTest, DarkAppearanceUsesTheDarkIcons) {
  tester.setPlatformBrightness(ui::Brightness::dark);
  show({.rating = 5, .isDisplayOnly = true});
  EXPECT_EQ(stars(), "full_dark full_dark half_dark empty_dark empty_dark");
}

}  // namespace
}  // namespace app
