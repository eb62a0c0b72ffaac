// Pictures of a sample widget as the system draws it, in every family, light and dark, redacted
// and on the lock screen (written to NIMBO_PNG_DIR when that is set, for a person to look at).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/runtime/testing/fake_loop.hpp"
#include "platform/ui/text/text_engine.hpp"
#include "platform/ui_raster/pango_text_engine.hpp"
#include "platform/ui_raster/raster_surface.hpp"
#include "platform/viewkit/color.hpp"
#include "platform/viewkit/gradient.hpp"
#include "platform/viewkit/shapes.hpp"
#include "platform/viewkit/stacks.hpp"
#include "platform/viewkit/text.hpp"
#include "platform/viewkit/timer_text.hpp"
#include "platform/viewkit/view_renderer.hpp"
#include "platform/widgetkit/widget_configuration.hpp"
#include "platform/widgetkit/widget_rendering.hpp"

namespace {

using viewkit::AnyView;
using viewkit::Font;
using widgetkit::WidgetFamily;

struct DemoEntry {
  runtime::Instant date;
  std::string title;
};

// Answers inside the call with the placeholder entry. The pictures ask for the placeholder
// directly, so drawing one does not depend on a turn of the event loop.
class DemoProvider final : public widgetkit::TimelineProvider<DemoEntry> {
 public:
  DemoEntry placeholder(const widgetkit::TimelineProviderContext&) const override {
    return {runtime::FakeClock::kDefaultStart, "Placeholder title"};
  }
  void getSnapshot(const widgetkit::TimelineProviderContext& c,
                   widgetkit::Completion<DemoEntry> done) const override {
    done(placeholder(c));
  }
  void getTimeline(const widgetkit::TimelineProviderContext& c,
                   widgetkit::Completion<widgetkit::Timeline<DemoEntry>> done) const override {
    done({{placeholder(c)}, widgetkit::TimelineReloadPolicy::never()});
  }
};

// Picks one of two layouts from the family in the environment: two short lines for the accessory
// families, and a full card with its own container background for the others.
struct DemoView : viewkit::View<DemoView> {
  DemoEntry entry;
  AnyView body(const viewkit::EnvironmentValues& env) const {
    const auto family = env.get<widgetkit::WidgetFamilyKey>();
    if (widgetkit::isAccessoryFamily(family)) {
      // The frame's unlimited width lets it grow to the width offered, so the leading alignment
      // counts from the widget's edge and not from the edge of the longest line.
      return viewkit::VStack(
                 viewkit::HorizontalAlignment::leading, 2,
                 {AnyView(viewkit::Text("电影日历"))
                      .font(Font::system(13, Font::Weight::semibold))
                      .foregroundColor(ui::Color(0xFFFF9500)),
                  AnyView(viewkit::Text(entry.title)).font(Font::system(12)).lineLimit(1)})
          .frame({.maxWidth = ui::kInfinity, .alignment = viewkit::Alignment::leading()});
    }
    // The spacer between the title and the row pushes the row to the bottom, and the one inside
    // the row pushes the timer to the trailing side. The top byte of a colour is its opacity: 0xB3
    // is 179 of 255, about 70 %, and 0x33 is 20 %.
    return viewkit::VStack(
               viewkit::HorizontalAlignment::leading, 6,
               {AnyView(viewkit::Text(std::string(widgetkit::toString(family))))
                    .font(Font::system(12))
                    .foregroundColor(ui::Color(0xB3FFFFFF)),
                AnyView(viewkit::Text(entry.title))
                    .font(Font::system(20, Font::Weight::bold))
                    .foregroundColor(ui::Color(0xFFFFFFFF))
                    .lineLimit(2),
                viewkit::Spacer(),
                viewkit::HStack({viewkit::Capsule()
                                     .fill(ui::Color(0x33FFFFFF))
                                     .frame({.width = 60, .height = 22})
                                     .overlay(AnyView(viewkit::Text("8.6"))
                                                  .font(Font::system(12, Font::Weight::semibold))
                                                  .foregroundColor(ui::Color(0xFFFFFFFF))),
                                 viewkit::Spacer(),
                                 AnyView(viewkit::TimerText(entry.date))
                                     .font(Font::system(12))
                                     .foregroundColor(ui::Color(0xFFFFFFFF))})})
        .frame({.maxWidth = ui::kInfinity,
                .maxHeight = ui::kInfinity,
                .alignment = viewkit::Alignment::topLeading()})
        .containerBackground(viewkit::LinearGradient({ui::Color(0xFF3A7BD5), ui::Color(0xFF00155F)},
                                                     viewkit::UnitPoint::topLeading(),
                                                     viewkit::UnitPoint::bottomTrailing()));
  }
};

// In the view's initialiser the empty braces stand for the View base class, which aggregate
// initialisation fills before the entry member.
widgetkit::WidgetConfiguration demoConfiguration() {
  return widgetkit::StaticConfiguration("DemoWidget", DemoProvider(), [](const DemoEntry& e) {
    return DemoView{{}, e};
  });
}

// The current text engine is shared by the whole process, so the fixture puts the Pango one in
// place before a test and gives the former one back afterwards. Leaving it installed would change
// how later tests in the same binary measure text.
class WidgetPicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = ui::TextEngine::setCurrent(std::make_shared<ui::PangoTextEngine>());
  }
  void TearDown() override { ui::TextEngine::setCurrent(previous_); }

  // Goes from configuration to placeholder entry to widget tree to pixels. The entry is the same
  // in every picture, so pictures differ by what the caller puts in the environment.
  std::unique_ptr<ui::RasterSurface> draw(const widgetkit::WidgetEnvironment& env,
                                          const std::string& name) {
    auto config = demoConfiguration();
    widgetkit::AnyTimelineEntry entry = config.provider().placeholder({});
    auto rendered = widgetkit::renderWidget(config, entry, env);
    auto surface = viewkit::renderWidgetTree(rendered.widget, rendered.size, env.displayScale);
    // The variable decides only whether a file is written; the surface is drawn and returned
    // either way, so the checks do not depend on it.
    if (const char* out = std::getenv("NIMBO_PNG_DIR")) {
      surface->writePng((std::filesystem::path(out) / (name + ".png")).string());
    }
    return surface;
  }

  runtime::testing::FakeLoop loop;
  std::shared_ptr<ui::TextEngine> previous_;
};

// The scale is not set here, so the test also relies on the environment's default being 3: a
// family of 170 by 170 must give 510 by 510 pixels.
TEST_F(WidgetPicturesTest, EveryFamilyAtScaleThree) {
  for (WidgetFamily family : widgetkit::allWidgetFamilies()) {
    SCOPED_TRACE(std::string(widgetkit::toString(family)));
    widgetkit::WidgetEnvironment env;
    env.family = family;
    // The entry is dated at the clock's default start, so the timer text has 83 s, or 1 min 23 s,
    // between its date and now.
    env.now = runtime::FakeClock::kDefaultStart + runtime::seconds(83);
    auto s = draw(env, "widget_" + std::string(widgetkit::toString(family)));
    const ui::Size size = widgetkit::widgetSize(family);
    EXPECT_EQ(s->pixelWidth(), static_cast<int>(size.width * 3));
    EXPECT_EQ(s->pixelHeight(), static_cast<int>(size.height * 3));
    // The accessory layout sets no container background, so these two checks would not apply to
    // it.
    if (!widgetkit::isAccessoryFamily(family)) {
      // Rounded corners, and the container background inside.
      EXPECT_EQ(s->pixelAtLogical({0.5, 0.5}) >> 24, 0u);
      // Half way along the bottom edge is clear of the rounded corners, and 2 units up is still
      // inside the widget, so this pixel has to be fully opaque.
      EXPECT_EQ(s->pixelAtLogical({size.width / 2, size.height - 2}) >> 24, 255u);
    }
  }
}

// The view asks for an orange title, so finding nothing but white shows that the system's tint
// replaces the view's own colours and leaves only the opacity.
TEST_F(WidgetPicturesTest, TheLockScreenTintsEveryPixelWhite) {
  widgetkit::WidgetEnvironment env;
  env.family = WidgetFamily::accessoryRectangular;
  auto s = draw(env, "widget_lock_screen");
  bool sawInk = false;
  // Steps of 2 both ways look at about a quarter of the pixels, which is enough to meet the text
  // and keeps the loop short.
  for (int y = 0; y < s->pixelHeight(); y += 2) {
    for (int x = 0; x < s->pixelWidth(); x += 2) {
      const std::uint32_t p = s->pixelAt(x, y);
      // A fully transparent pixel shows no colour, so its lower three bytes say nothing about the
      // tint.
      if ((p >> 24) == 0) continue;
      sawInk = true;
      ASSERT_EQ(p & 0x00FFFFFF, 0x00FFFFFFu) << x << "," << y;
    }
  }
  // Without this an empty picture would pass, since the loop would have skipped all its pixels.
  EXPECT_TRUE(sawInk);
}

TEST_F(WidgetPicturesTest, RedactedAndDarkVariants) {
  widgetkit::WidgetEnvironment env;
  env.family = WidgetFamily::systemMedium;
  env.redactionReasons = viewkit::RedactionReasons::placeholder();
  // This picture has no pixel check: the test asks only that drawing it succeeds. The reasons are
  // cleared afterwards because the same environment is used for the dark picture.
  draw(env, "widget_systemMedium_redacted");
  env.redactionReasons = {};
  env.colorScheme = viewkit::ColorScheme::dark;
  env.operatingSystemVersion = {16};
  // Before 17 there is no container background: the system's dark one shows.
  auto s = draw(env, "widget_systemMedium_dark_ios16");
  // The medium widget is 364 by 170, so this point is half way across and 5 units above the bottom
  // edge. The view's gradient would show here if it were still drawn.
  EXPECT_EQ(s->pixelAtLogical({182, 165}), 0xFF1C1C1Eu);
}

}  // namespace
