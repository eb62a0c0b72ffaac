/*
 * Checks the layout the dialog view draws for each widget family: font sizes, icon place and
 * button size on the home screen, logo and tip on the lock screen, nothing elsewhere. Each test
 * parses a dialog from JSON, pumps it through show() with a family and system version, then
 * measures what the finders return. Since show() places the view at the top-left corner at the
 * family's size, half the family's width or height is the expected centre. A test may call show()
 * repeatedly on one tester, and its expectations then apply to the latest view.
 */
#include "NMBSelkaWidgetExtension/views/nmb_grant_dialog_view.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/testing/finders.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/text.hpp"
#include "platform/viewkit/asset_catalog.hpp"
#include "platform/viewkit/view_frame.hpp"
#include "platform/widgetkit/widget_environment.hpp"

namespace selka {
namespace {

namespace find = ui::testing::find;
using widgetkit::WidgetFamily;

// `lockWidget` is raw JSON, so a case can leave out a key at a chosen depth; null leaves out
// "lock_widget" itself.
NMBGrantDialog dialog(std::string action, const char* lockWidget) {
  auto json = runtime::Json::parse(R"({"title":"登录栗坊","subtitle":"看看你的书影音",
      "icon":"https://img.nimbo.test/icon.png","uri":"tavlin://nimbo.test/login"})");
  json["action"] = std::move(action);
  if (lockWidget) json["lock_widget"] = runtime::Json::parse(lockWidget);
  return NMBGrantDialog::fromJson(json);
}

// The catalog is filled before the environment values are taken from `env`, so the view finds the
// logo by name. A system version of 17 applies unless a test is about an older one.
void show(ui::testing::WidgetTester& tester, const NMBGrantDialog& d, WidgetFamily family,
          int os = 17) {
  widgetkit::WidgetEnvironment env;
  env.family = family;
  env.operatingSystemVersion = {os, 0, 0};
  auto assets = std::make_shared<viewkit::AssetCatalog>();
  // Four bytes a pixel, 48 * 48 * 4 = 9216 in all, each 0xFF: an opaque white square.
  std::vector<std::uint8_t> pixels(48 * 48 * 4, 0xFF);
  assets->add("ic_widgets_logo",
              {std::make_shared<const ui::Bitmap>(48, 48, std::move(pixels)), /*scale=*/3});
  env.assets = assets;
  viewkit::ViewContext context{env.environmentValues()};
  const auto size = widgetkit::widgetSize(family);
  tester.pumpWidget(ui::make<ui::Align>(
      {.alignment = ui::Alignment::topLeft(),
       .child = ui::make<ui::SizedBox>(
           {.width = size.width,
            .height = size.height,
            .child = viewkit::AnyView(NMBGrantDialogView(d)).build(context)})}));
}

// A text without a font size of its own gives -1, which matches no expected size, so the
// comparison fails instead of reading an empty optional.
double fontSizeOf(ui::testing::WidgetTester& tester, const std::string& text) {
  return tester.widget<ui::Text>(find::text(text)).style->fontSize.value_or(-1);
}

// The square frame of the icon, found by its side.
ui::testing::Finder iconFrame(double side) {
  return find::byWidgetPredicate([side](const ui::Widget& w) {
    const auto* frame = dynamic_cast<const viewkit::ViewFrame*>(&w);
    return frame && frame->options.width == side && frame->options.height == side;
  });
}

TEST(NMBGrantDialogViewTest, HomeLayoutsByFamily) {
  // One row for each home-screen family: the three font sizes, the icon's side, the button's
  // height, and whether the icon stands to the right of the column or below it.
  struct Case {
    WidgetFamily family;
    double title, subtitle, button, iconSide, buttonHeight;
    bool iconRight;
  };
  const Case cases[] = {
      {WidgetFamily::systemSmall, 13, 10, 11, 60, 24, false},
      {WidgetFamily::systemMedium, 19, 13, 15, 90, 34, true},
      {WidgetFamily::systemLarge, 19, 13, 15, 90, 34, false},
      // Extra large shows exactly the large layout.
      {WidgetFamily::systemExtraLarge, 19, 13, 15, 90, 34, false},
  };
  ui::testing::WidgetTester tester;
  for (const auto& c : cases) {
    SCOPED_TRACE(widgetkit::toString(c.family));
    show(tester, dialog("去登录", nullptr), c.family);
    EXPECT_EQ(fontSizeOf(tester, "登录栗坊"), c.title);
    EXPECT_EQ(fontSizeOf(tester, "看看你的书影音"), c.subtitle);
    EXPECT_EQ(fontSizeOf(tester, "去登录"), c.button);
    // Measures the frame around the icon, not the picture in it, so the result does not depend on
    // the web image having been loaded.
    const auto icon = tester.getRect(iconFrame(c.iconSide));
    EXPECT_EQ(icon.size(), (ui::Size{c.iconSide, c.iconSide}));
    const auto title = tester.getRect(find::text("登录栗坊"));
    const auto subtitle = tester.getRect(find::text("看看你的书影音"));
    const auto button = tester.getRect(find::text("去登录"));
    // The texts must follow each other downwards; the 0.001 lets two of them touch despite
    // rounding.
    EXPECT_LT(title.bottom, subtitle.top + 0.001);
    EXPECT_LT(subtitle.bottom, button.top + 0.001);
    if (c.iconRight) {
      // The gap is counted from whichever of subtitle and button reaches further right. If they
      // end at 150 and 90, the icon has to start at 170, give or take half a point.
      EXPECT_NEAR(icon.left, std::max(subtitle.right, button.right) + 20, 0.5);
      EXPECT_NEAR(icon.center().dy, widgetkit::widgetSize(c.family).height / 2, 0.5);
    } else {
      EXPECT_GT(icon.top, button.bottom);
      EXPECT_NEAR(icon.center().dx, widgetkit::widgetSize(c.family).width / 2, 0.5);
    }
    // Only the column layouts centre the title in the widget; in the medium one the icon takes up
    // room on the right.
    if (!c.iconRight) {
      EXPECT_NEAR(title.center().dx, widgetkit::widgetSize(c.family).width / 2, 0.5);
    }
  }
}

// An empty label adds no width, so what remains is padding: 16 = 2 * 8 for the small layout, 30 =
// 2 * 15 for the medium one. The height has to hold without any text to support it.
TEST(NMBGrantDialogViewTest, AnEmptyActionStillShowsTheButtonPlate) {
  struct Case {
    WidgetFamily family;
    double width, height;
  };
  // As wide as its two side paddings, as tall as the button height, white at 0.2.
  const Case cases[] = {{WidgetFamily::systemSmall, 16, 24}, {WidgetFamily::systemMedium, 30, 34}};
  ui::testing::WidgetTester tester;
  for (const auto& c : cases) {
    SCOPED_TRACE(widgetkit::toString(c.family));
    show(tester, dialog("", nullptr), c.family);
    // With no label to search for, the plate is found by its colour, which must therefore occur
    // exactly once in the tree.
    const auto plate = find::byWidgetPredicate([](const ui::Widget& w) {
      const auto* box = dynamic_cast<const ui::ColoredBox*>(&w);
      return box && box->color == ui::Color(0xFFFFFFFF).withOpacity(0.2);
    });
    ASSERT_EQ(plate.count(), 1u);
    EXPECT_EQ(tester.getSize(plate), (ui::Size{c.width, c.height}));
  }
}

TEST(NMBGrantDialogViewTest, TheLockScreenShowsTheLogoAndTheTip) {
  struct Case {
    const char* lockWidget;
    const char* tip;
  };
  // A tip that is present, then three ways to lack one: no "lock_widget", an empty "default", and
  // a "default" holding only another key. All three must come out as an empty tip.
  const Case cases[] = {
      {R"({"default":{"grant_tip":"登录后查看"}})", "登录后查看"},
      {nullptr, ""},
      {R"({"default":{}})", ""},
      {R"({"default":{"other":"x"}})", ""},
  };
  ui::testing::WidgetTester tester;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lockWidget ? c.lockWidget : "no lock_widget");
    show(tester, dialog("去登录", c.lockWidget), WidgetFamily::accessoryRectangular, 16);
    // For the cases without a tip this looks for a text widget holding an empty string: the tip's
    // place in the layout stays even when there is nothing to say.
    const auto tip = find::text(c.tip);
    ASSERT_EQ(tip.count(), 1u);
    const auto& text = tester.widget<ui::Text>(tip);
    EXPECT_EQ(text.style->fontSize, 12);
    EXPECT_EQ(text.maxLines, 2);
    EXPECT_EQ(find::text("登录栗坊").count(), 0u);
    // The logo at its own size (48 pixels at scale 3: 16 points), above the tip.
    const auto logo = tester.getRect(find::byType<ui::RawImage>());
    EXPECT_EQ(logo.size(), (ui::Size{16, 16}));
    EXPECT_LT(logo.bottom, tester.getRect(tip).top + 0.001);
    EXPECT_EQ(tester.getRect(tip).left, 0);
  }
}

TEST(NMBGrantDialogViewTest, ALongTipIsCutAfterTwoLines) {
  ui::testing::WidgetTester tester;
  const std::string longTip(200, 'x');
  // The joined JSON is a temporary string; its c_str() stays valid until the whole call ends, and
  // dialog() has parsed it by then.
  show(tester, dialog("去登录", (R"({"default":{"grant_tip":")" + longTip + R"("}})").c_str()),
       WidgetFamily::accessoryRectangular, 17);
  // The widget still holds all 200 letters, so it is found by the full text; the cut shows only in
  // its measured size. The limit below comes to 38.5 points, while three lines of at least 12
  // points with two gaps would need 41 or more.
  const auto tip = tester.getRect(find::text(longTip));
  // Two lines of 12 points with 2.5 points between them, whatever the engine's line height.
  EXPECT_LE(tip.height(), 2 * 12 * 1.5 + 2.5 + 0.001);
  EXPECT_LE(tip.width(), widgetkit::widgetSize(WidgetFamily::accessoryRectangular).width);
  EXPECT_EQ(tip.left, 0);
}

TEST(NMBGrantDialogViewTest, OtherFamiliesShowNothing) {
  ui::testing::WidgetTester tester;
  for (auto family : {WidgetFamily::accessoryCircular, WidgetFamily::accessoryInline}) {
    SCOPED_TRACE(widgetkit::toString(family));
    // The dialog has a tip here, so an empty result comes from the family and not from missing
    // text.
    show(tester, dialog("去登录", R"({"default":{"grant_tip":"t"}})"), family);
    EXPECT_TRUE(tester.paintedTexts().empty());
  }
  // Before iOS 16 there is no lock-screen family to draw for.
  show(tester, dialog("去登录", R"({"default":{"grant_tip":"t"}})"),
       WidgetFamily::accessoryRectangular, 15);
  // The same family at version 16 shows the tip, so the system version alone makes the difference.
  EXPECT_TRUE(tester.paintedTexts().empty());
}

}  // namespace
}  // namespace selka
