/*
 * Shows one button at a time and reads back what it built: the RawMaterialButton's fill, shape,
 * padding and constraints, the title's text style, the children of its Row and the value of its
 * ScaleTransition. The fixture sets the reply for local images before a button is shown, so icon
 * buttons receive a real picture. Each call to show puts a new button in place of the last, and
 * the reading helpers look up whatever is on screen at that moment.
 */
#include <gtest/gtest.h>

#include "module/testing/module_tester.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/widgets/button/nmb_button.hpp"
#include "module/widgets/button/nmb_common_button.hpp"
#include "platform/imagekit/bitmap.hpp"
#include "platform/imagekit/image_coders_manager.hpp"
#include "platform/ui/navigation/transitions.hpp"
#include "platform/ui/testing/finders.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {
namespace {

namespace find = ui::testing::find;

class ButtonTest : public ::testing::Test {
 protected:
  ButtonTest() {
    // 24 by 24 differs from the 16 by 16 icon size asked for below, so a size taken from the
    // picture would be noticed.
    imagekit::Bitmap bitmap(24, 24);
    m.host.replyValue("image.loadLocalImage",
                      channels::Value(imagekit::ImageCodersManager::shared().encode(
                          bitmap, imagekit::ImageFormat::png)));
  }
  // Center leaves the button at its own size, which the width checks depend on. Settling lets an
  // icon arrive and earlier animations end before anything is read.
  void show(ui::WidgetPtr button) {
    tester.pumpWidget(
        ui::make<ui::ViewMediaQuery>({.child = ui::make<ui::Center>({.child = button})}));
    tester.pumpAndSettle();
  }
  // The reference is to the widget now on screen, so call this again after each show and do not
  // keep the result.
  const ui::RawMaterialButton& raw() {
    return tester.widget<ui::RawMaterialButton>(find::byType<ui::RawMaterialButton>());
  }
  // Dereferences the style, so the Text found must have been given one.
  const ui::TextStyle& titleStyle(const std::string& text) {
    return *tester.widget<ui::Text>(find::text(text)).style;
  }
  // The current value of the press animation: 1.0 at rest, less while pressed. The transition is
  // in the tree even when the animation is switched off, so this works for both settings.
  double scale() {
    return tester.widget<ui::ScaleTransition>(find::byType<ui::ScaleTransition>()).scale->value();
  }

  testing::ModuleTester m;
  // A reference into m, so m has to be declared before it.
  ui::testing::WidgetTester& tester = m.tester;
};

TEST_F(ButtonTest, CommonButtonPresetsOfSizeAndColourTypes) {
  const auto& light = NMBColors::light();
  struct Case {
    const char* name;
    NMBButtonSizeType size;
    NMBButtonColorType colour;
    // margin is the padding on the left and on the right; top and bottom have none.
    double minHeight, radius, margin, fontSize;
    ui::Color fill, title;
  };
  // Each row pairs a different size with a different colour, so a mix-up between two presets
  // shows. The system pair adds no height, corner or margin and has a transparent fill.
  const std::vector<Case> cases = {
      {"plain", NMBButtonSizeType::system, NMBButtonColorType::system, 0, 0, 0, 17,
       ui::Color::transparent(), light.neutral1},
      {"greenP xLarge", NMBButtonSizeType::xLarge, NMBButtonColorType::greenP, 44, 12, 20, 17,
       light.greenBright, ui::Color(0xFFFFFFFF)},
      {"apricotP large", NMBButtonSizeType::large, NMBButtonColorType::apricotP, 36, 9, 15, 15,
       light.orangeBright, ui::Color(0xFFFFFFFF)},
      {"redS medium", NMBButtonSizeType::medium, NMBButtonColorType::redS, 28, 6, 8, 13,
       light.redTint, light.redDeep},
      {"greyP xxSmall", NMBButtonSizeType::xxSmall, NMBButtonColorType::greyP, 16, 4, 3, 11,
       light.neutral8, light.neutral1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    show(ui::make<NMBCommonButton>(
        "确定",
        NMBCommonButtonArgs{.colorType = c.colour, .onPressed = [] {}, .sizeType = c.size}));
    EXPECT_EQ(raw().fillColor, c.fill);
    EXPECT_EQ(raw().shape.borderRadius, ui::BorderRadius::circular(c.radius));
    EXPECT_EQ(raw().padding, (ui::EdgeInsets{c.margin, 0, c.margin, 0}));
    EXPECT_EQ(raw().constraints.minHeight, c.minHeight);
    const auto& style = titleStyle("确定");
    EXPECT_EQ(style.color, c.title);
    EXPECT_EQ(style.fontSize, c.fontSize);
    EXPECT_EQ(style.fontWeight, ui::FontWeight::w500);
    const auto size = tester.getSize(find::byType<NMBButton>());
    // Not an exact match, because the title may be taller than the minimum, as it is for the plain
    // button with its minimum of 0.
    EXPECT_GE(size.height, c.minHeight);
    // For example, xLarge is 2 * 17 + 2 * 20 = 74 wide, and plain, without a margin, is 34.
    EXPECT_DOUBLE_EQ(size.width, 2 * c.fontSize + 2 * c.margin);  // two one-em glyphs
  }
  EXPECT_EQ(toString(NMBButtonSizeType::large), "NMBButtonSizeType.large");
  EXPECT_EQ(toString(NMBButtonColorType::greenP), "NMBButtonColorType.greenP");
  EXPECT_EQ(toString(NMBImagePosition::right), "NMBImagePosition.right");
}

TEST_F(ButtonTest, DisabledButtonIsGreyedAndIgnoresTaps) {
  int taps = 0;
  show(
      ui::make<NMBCommonButton>("购买", NMBCommonButtonArgs{.colorType = NMBButtonColorType::greenP,
                                                            .isEnable = false,
                                                            .onPressed = [&] { ++taps; },
                                                            .sizeType = NMBButtonSizeType::large}));
  // Being disabled overrides the colour type: neither the fill nor the title keeps anything of
  // greenP.
  EXPECT_EQ(raw().fillColor, NMBColors::light().overlay5);
  EXPECT_EQ(titleStyle("购买").color, NMBColors::light().neutral5);
  // The tap is expected to do nothing, so the tester's warning about a missed target is switched
  // off.
  tester.tap(find::text("购买"), /*warnIfMissed=*/false);
  tester.pumpAndSettle();
  EXPECT_EQ(taps, 0);
  EXPECT_EQ(scale(), 1.0);

  // A disabled colour of its own wins; an enabled button reacts.
  show(ui::make<NMBCommonButton>(
      "购买", NMBCommonButtonArgs{.disabledColor = ui::Color(0xFF123456), .isEnable = false}));
  EXPECT_EQ(raw().fillColor, ui::Color(0xFF123456));
  // isEnable is left out here, so this also shows that a button is enabled by default.
  show(ui::make<NMBCommonButton>("购买", NMBCommonButtonArgs{.onPressed = [&] { ++taps; }}));
  tester.tap(find::text("购买"));
  EXPECT_EQ(taps, 1);
}

TEST_F(ButtonTest, IconSitsOnItsSideWithTheGap) {
  // Returns a copy of the list, so the children stay valid after the next show replaces the row.
  auto childrenOf = [&] {
    return tester
        .widget<ui::Row>(find::descendant(find::byType<NMBButton>(), find::byType<ui::Row>()))
        .children;
  };
  show(
      ui::make<NMBCommonButton>("", NMBCommonButtonArgs{.iconName = "ic_add",
                                                        .iconSize = ui::Size{16, 16},
                                                        .iconSpace = 4,
                                                        .imagePosition = NMBImagePosition::right}));
  auto children = childrenOf();
  // An empty title gets no Text at all: only the gap and the icon are left, the icon last because
  // its position is right.
  ASSERT_EQ(children.size(), 2u);
  EXPECT_NE(dynamic_cast<const ui::SizedBox*>(children[0].get()), nullptr);
  EXPECT_NE(dynamic_cast<const ui::Image*>(children[1].get()), nullptr);
  EXPECT_EQ(tester.getSize(find::byType<ui::Image>()), (ui::Size{16, 16}));
  // Only the name goes to the host; the icon size is a matter of layout.
  EXPECT_EQ(m.host.callsTo("image.loadLocalImage").at(0).arguments.toString(),
            "{imageName: ic_add}");

  show(ui::make<NMBCommonButton>("加", NMBCommonButtonArgs{.iconName = "ic_add", .iconSpace = 4}));
  children = childrenOf();
  // Icon, gap and title. No position is given, so the icon comes first by default.
  ASSERT_EQ(children.size(), 3u);
  EXPECT_NE(dynamic_cast<const ui::Image*>(children[0].get()), nullptr);
  EXPECT_NE(dynamic_cast<const ui::Text*>(children[2].get()), nullptr);
}

TEST_F(ButtonTest, PressShrinksTo90PercentIn180Ms) {
  // The second round runs the same timeline with the animation off: the scale must stay at 1.0
  // while the tap still counts.
  for (const bool animated : {true, false}) {
    SCOPED_TRACE(animated);
    int taps = 0;
    show(ui::make<NMBButton>({.onPressed = [&] { ++taps; },
                              .enableScaleAnimation = animated,
                              .child = ui::make<ui::SizedBox>({.width = 80, .height = 40})}));
    EXPECT_EQ(scale(), 1.0);
    auto gesture = tester.press(find::byType<NMBButton>());
    tester.pump(runtime::milliseconds(100));  // the tap wins after the press timeout
    tester.pump(runtime::milliseconds(90));
    tester.pump(runtime::milliseconds(90));
    // 90 + 90 ms make up the full 180 ms of shrinking, counted from the frame in which the press
    // was recognised.
    EXPECT_DOUBLE_EQ(scale(), animated ? 0.9 : 1.0);
    gesture.up();
    // This frame starts the way back; the 180 ms after it complete it.
    tester.pump();
    tester.pump(runtime::milliseconds(180));
    EXPECT_DOUBLE_EQ(scale(), 1.0);
    // The button was held for 100 + 90 + 90 = 280 ms, and that still counts as a single tap.
    EXPECT_EQ(taps, 1);
  }
}

}  // namespace
}  // namespace app
