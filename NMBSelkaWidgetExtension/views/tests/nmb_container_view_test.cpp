/*
 * Checks which of three forms the container takes (bare content, blurred content under a dialog,
 * or the lock-screen dialog alone) and what each form draws. The helpers make a dialog,
 * recognisable content and an environment for a family and system version; show() lays the view
 * out at the family's size from the origin, so rectangles compare with exact coordinates. One test
 * asks the container for its type without building it, while the drawing tests build it and search
 * the widget tree. The last two go further: one taps a fully rendered widget, the other writes
 * pictures with a real text engine.
 */
#include "NMBSelkaWidgetExtension/views/nmb_container_view.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "NMBSelkaWidgetExtension/tests/picture_folder.hpp"
#include "NMBSelkaWidgetExtension/views/nmb_grant_dialog_view.hpp"
#include "platform/ui/testing/finders.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/text.hpp"
#include "platform/ui_raster/pango_text_engine.hpp"
#include "platform/viewkit/color.hpp"
#include "platform/viewkit/stacks.hpp"
#include "platform/viewkit/text.hpp"
#include "platform/viewkit/view_blur.hpp"
#include "platform/viewkit/view_renderer.hpp"
#include "platform/widgetkit/any_timeline_entry.hpp"
#include "platform/widgetkit/widget_configuration.hpp"
#include "platform/widgetkit/widget_environment.hpp"
#include "platform/widgetkit/widget_rendering.hpp"

namespace selka {
namespace {

namespace find = ui::testing::find;
using viewkit::AnyView;
using widgetkit::WidgetFamily;

// Differs from every text of the dialog, so finding it, or not, tells whether the content itself
// was drawn.
constexpr const char* kContentText = "内容";

// Goes through fromJson, so the tests use a dialog as parsed from JSON. Without a tip the
// "lock_widget" key is left out altogether rather than set to an empty value. The default tip
// differs from the title, which lets a test tell the lock-screen layout from the home-screen ones.
NMBGrantDialog dialog(std::string action = "去登录", std::optional<std::string> tip = "锁屏提示") {
  auto json = runtime::Json::parse(R"({"title":"登录栗坊","subtitle":"看看你的书影音",
      "icon":"https://img.nimbo.test/icon.png","uri":"tavlin://nimbo.test/login"})");
  json["action"] = action;
  if (tip) json["lock_widget"] = {{"default", {{"grant_tip", *tip}}}};
  return NMBGrantDialog::fromJson(json);
}

// An opaque colour with the text on top: the text gives the finders something to measure, the
// colour gives the blur something to cover.
AnyView content() {
  return viewkit::ZStack(
      viewkit::ViewList{viewkit::Color(ui::Color(0xFFCC3344)), viewkit::Text(kContentText)});
}

// Only the major version varies; minor and patch stay 0, so 17 means exactly 17.0.0, the lowest
// version that passes an "at least 17" check.
viewkit::EnvironmentValues environmentOf(WidgetFamily family, int os) {
  widgetkit::WidgetEnvironment env;
  env.family = family;
  env.operatingSystemVersion = {os, 0, 0};
  return env.environmentValues();
}

// Shows the view at the family's size at the top-left corner; answers what it told the widget.
std::shared_ptr<viewkit::Preferences> show(ui::testing::WidgetTester& tester, const AnyView& view,
                                           WidgetFamily family, int os) {
  // The view is built against this context while the widget tree is put together, so its
  // preferences are filled in by the time they are returned. The shared pointer keeps them
  // readable after the context is gone.
  viewkit::ViewContext context{environmentOf(family, os)};
  const auto size = widgetkit::widgetSize(family);
  tester.pumpWidget(ui::make<ui::Align>(
      {.alignment = ui::Alignment::topLeft(),
       .child = ui::make<ui::SizedBox>(
           {.width = size.width, .height = size.height, .child = view.build(context)})}));
  return context.preferences;
}

// With std::nullopt the container has no dialog and must leave the content uncovered.
AnyView container(std::optional<NMBGrantDialog> d) {
  return NMBContainerView<AnyView>({.content = content(), .dialog = std::move(d)});
}

// The families expected to show both the blurred content and a dialog above it. The circular and
// inline accessory families are blurred too but have no dialog layout, so they are tested
// separately.
const std::vector<WidgetFamily> kHomeFamilies{WidgetFamily::systemSmall, WidgetFamily::systemMedium,
                                              WidgetFamily::systemLarge,
                                              WidgetFamily::systemExtraLarge};

// Calls type() directly, so the choice is checked apart from any drawing. The rows cover both
// sides of the iOS 16 limit for the rectangular family: 15 gives mask, 16 and 17 give
// accessoryRectangular.
TEST(NMBContainerViewTest, TypeByDialogFamilyAndSystem) {
  using Case = NMBContainerView<AnyView>::Case;
  struct Row {
    bool withDialog;
    WidgetFamily family;
    int os;
    Case expected;
  };
  const Row rows[] = {
      {false, WidgetFamily::systemSmall, 17, Case::none},
      {false, WidgetFamily::accessoryRectangular, 17, Case::none},
      {true, WidgetFamily::systemSmall, 17, Case::mask},
      {true, WidgetFamily::systemExtraLarge, 15, Case::mask},
      {true, WidgetFamily::accessoryRectangular, 16, Case::accessoryRectangular},
      {true, WidgetFamily::accessoryRectangular, 17, Case::accessoryRectangular},
      // The lock screen's rectangular family needs iOS 16; before that it is covered like the rest.
      {true, WidgetFamily::accessoryRectangular, 15, Case::mask},
      {true, WidgetFamily::accessoryCircular, 17, Case::mask},
      {true, WidgetFamily::accessoryInline, 17, Case::mask},
  };
  for (const auto& r : rows) {
    // Names the row in a failure message, since all rows share the same expectations below.
    SCOPED_TRACE(std::string(widgetkit::toString(r.family)) + " on " + std::to_string(r.os) +
                 (r.withDialog ? " with a dialog" : ""));
    NMBContainerView<AnyView> view(
        {.content = content(), .dialog = r.withDialog ? std::optional(dialog()) : std::nullopt});
    const auto type = view.type(environmentOf(r.family, r.os));
    EXPECT_EQ(type.kind, r.expected);
    // The dialog has to travel with both covering kinds, mask and accessoryRectangular, and be
    // absent for none.
    EXPECT_EQ(type.dialog.has_value(), r.withDialog);
  }
}

TEST(NMBContainerViewTest, WithoutADialogTheContentStandsAloneOnAClearBackground) {
  ui::testing::WidgetTester tester;
  // 16 and 17 lie on either side of the switch to the container background.
  for (int os : {16, 17}) {
    for (auto family :
         {WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::systemLarge,
          WidgetFamily::systemExtraLarge, WidgetFamily::accessoryRectangular}) {
      SCOPED_TRACE(std::string(widgetkit::toString(family)) + " on " + std::to_string(os));
      const auto prefs = show(tester, container(std::nullopt), family, os);
      // Compares the whole list, so a stray dialog text or a second copy of the content would fail
      // as well.
      EXPECT_EQ(tester.paintedTexts(), std::vector<std::string>{kContentText});
      EXPECT_EQ(find::byType<viewkit::ViewBlur>().evaluate().size(), 0u);
      // From iOS 17 on the clear colour is the widget's container background; before, it lies
      // behind the content.
      EXPECT_EQ(prefs->containerBackground != nullptr, os >= 17);
    }
  }
}

TEST(NMBContainerViewTest, HomeFamiliesBlurTheOverhangingDimmedContentUnderTheDialog) {
  ui::testing::WidgetTester tester;
  for (auto family : kHomeFamilies) {
    SCOPED_TRACE(widgetkit::toString(family));
    const auto size = widgetkit::widgetSize(family);
    show(tester, container(dialog()), family, 17);
    const auto blur = find::byType<viewkit::ViewBlur>();
    ASSERT_EQ(blur.evaluate().size(), 1u);
    const auto& args = tester.widget<viewkit::ViewBlur>(blur);
    // The radius equals the overhang checked below. A blur mixes in what lies within its reach, so
    // content ending at the widget's edge would fade there; the extra 19 points keep the edges
    // filled.
    EXPECT_EQ(args.radius, 19);
    EXPECT_FALSE(args.opaque);
    // The blur itself keeps the widget's size although its child is larger, so the overhang does
    // not change the layout.
    EXPECT_EQ(tester.getRect(blur), ui::Rect::fromLTWH(0, 0, size.width, size.height));
    // The content fills the overhanging box, dimmed by black at 0.21 of the same size.
    EXPECT_EQ(tester.getRect(find::descendant(blur, find::text(kContentText))).center().dx,
              size.width / 2);
    // The layer is recognised by its colour alone; the cast gives null for other widget types,
    // which the predicate then rejects. For a widget 100 points wide the layer runs from -19 to
    // 119, which is 138 = 100 + 38. The overhang is equal on both sides, so the content's centre
    // stays at 50.
    const auto dimming = find::descendant(
        blur, find::byWidgetPredicate([](const ui::Widget& w) {
          const auto* box = dynamic_cast<const ui::DecoratedBox*>(&w);
          return box && box->decoration.color == ui::Color(0xFF000000).withOpacity(0.21);
        }));
    ASSERT_EQ(dimming.evaluate().size(), 1u);
    // 19 points past every edge: the padding inside the blur is negative.
    EXPECT_EQ(tester.getRect(dimming),
              ui::Rect::fromLTWH(-19, -19, size.width + 38, size.height + 38));
    // The dialog lies on top, not blurred.
    EXPECT_EQ(find::descendant(blur, find::text("登录栗坊")).evaluate().size(), 0u);
    // Together with the zero inside the blur, this proves that the one title is drawn outside it.
    EXPECT_EQ(find::text("登录栗坊").evaluate().size(), 1u);
  }
}

// Here the content is replaced, not covered: neither its text nor a blur may be in the tree, and
// the tip is the only text painted.
TEST(NMBContainerViewTest, TheLockScreenShowsTheDialogInPlaceOfTheContent) {
  ui::testing::WidgetTester tester;
  for (int os : {16, 17}) {
    SCOPED_TRACE(os);
    show(tester, container(dialog()), WidgetFamily::accessoryRectangular, os);
    EXPECT_EQ(find::text(kContentText).evaluate().size(), 0u);
    EXPECT_EQ(find::byType<viewkit::ViewBlur>().evaluate().size(), 0u);
    EXPECT_EQ(tester.paintedTexts(), std::vector<std::string>{"锁屏提示"});
  }
  // Families without a dialog view get the blurred content with nothing on top.
  for (auto family : {WidgetFamily::accessoryCircular, WidgetFamily::accessoryInline}) {
    // The container still answers mask for these two, but the dialog view is empty for them, so
    // neither the title nor the tip may appear over the blur.
    SCOPED_TRACE(widgetkit::toString(family));
    show(tester, container(dialog()), family, 17);
    EXPECT_EQ(find::byType<viewkit::ViewBlur>().evaluate().size(), 1u);
    EXPECT_EQ(find::text("登录栗坊").evaluate().size(), 0u);
    EXPECT_EQ(find::text("锁屏提示").evaluate().size(), 0u);
  }
}

TEST(NMBContainerViewTest, ATapOnACoveredWidgetOpensTheURLTheEntryViewSet) {
  ui::testing::WidgetTester tester;
  std::vector<std::string> opened;
  widgetkit::WidgetEnvironment env;
  env.family = WidgetFamily::systemMedium;
  // Records into a local by reference, so `opened` has to outlive the widget's last tap.
  env.openURL = [&](const foundation::URL& url) { opened.push_back(url.absoluteString()); };
  const auto d = dialog();
  widgetkit::AnyTimelineEntry entry;
  // The URL is attached outside the container, so it applies to the whole covered widget. The
  // dialog is captured by value because the entry builds its view later.
  entry.view = [d] { return container(d).widgetURL(d.uri); };
  // A configuration takes a provider, but the entry is handed to renderWidget directly. This one
  // therefore returns an empty placeholder and never calls its completions.
  struct NoProvider final : widgetkit::ErasedTimelineProvider {
    widgetkit::AnyTimelineEntry placeholder(
        const widgetkit::TimelineProviderContext&) const override {
      return {};
    }
    void getSnapshot(const widgetkit::TimelineProviderContext&,
                     widgetkit::Completion<widgetkit::AnyTimelineEntry>) const override {}
    void getTimeline(const widgetkit::TimelineProviderContext&,
                     widgetkit::Completion<widgetkit::AnyTimeline>) const override {}
  };
  widgetkit::WidgetConfiguration config("Test", std::make_shared<NoProvider>());
  tester.pumpWidget(ui::make<ui::Center>(
      ui::CenterArgs{.child = widgetkit::renderWidget(config, entry, env).widget}));
  // The action "button" runs nothing of its own: the tap opens the widget's URL.
  tester.tap(find::text("去登录"));
  // The title is plain text outside the button; tapping it must give the same URL, hence two equal
  // entries below, one for each tap.
  tester.tap(find::text("登录栗坊"));
  EXPECT_EQ(opened, (std::vector<std::string>{d.uri.absoluteString(), d.uri.absoluteString()}));
}

// Pictures of the container with and without a dialog for each family, checked for
// screen problems.
TEST(NMBContainerViewTest, Pictures) {
  // Each must be written and show no screen problem.
  testing::PictureFolder folder("container-pictures");
  ui::testing::WidgetTester tester;
  // The text engine is global to the process. The previous one is kept and put back at the end,
  // otherwise later tests would measure text with Pango.
  const auto previous = ui::TextEngine::setCurrent(std::make_shared<ui::PangoTextEngine>());
  for (auto family :
       {WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::systemLarge,
        WidgetFamily::systemExtraLarge, WidgetFamily::accessoryRectangular}) {
    for (bool covered : {false, true}) {
      // The suffix keeps the two pictures of one family from overwriting each other.
      const std::string name =
          std::string(widgetkit::toString(family)) + (covered ? "-grant" : "-plain") + ".png";
      auto env = environmentOf(family, 17);
      // Accessory families get an explicit black foreground for the picture; home-screen families
      // keep the environment's own.
      if (widgetkit::isAccessoryFamily(family)) env.foregroundColor = ui::Color(0xFF000000);
      // The tip is 40 letters without a space, so the lock-screen picture also shows text with no
      // natural place to break. Problems found while drawing go to the folder's list, which is
      // passed in here.
      viewkit::writeViewPng(
          container(covered ? std::optional(dialog("去登录", std::string(40, 'x'))) : std::nullopt),
          widgetkit::widgetSize(family), (folder / name).string(), env, folder.problems());
      folder.expectClean(folder / name);
    }
  }
  ui::TextEngine::setCurrent(previous);
}

}  // namespace
}  // namespace selka
