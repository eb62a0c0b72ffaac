#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "module/testing/module_tester.hpp"
#include "platform/ui/foundation/value_notifier.hpp"
#include "platform/ui/navigation/app.hpp"
#include "platform/ui/scrolling/scrollable.hpp"
#include "platform/ui/services/asset_bundle.hpp"
#include "platform/ui/testing/finders.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/key.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/theme.hpp"
#include "platform/ui/widgets/value_listenable_builder.hpp"
#include "platform/ui_raster/pango_text_engine.hpp"

namespace app::testing {

// The beans widgets on their own, against the scriptable host: the host answers image requests
// with the demo fixtures' pictures and icons, the module's assets come from its asset folder.
class BeansWidgetTest : public ::testing::Test {
 protected:
  BeansWidgetTest() {
    const char* source = std::getenv("NIMBO_SOURCE_DIR");
    root_ = source ? source : ".";
    previousAssets_ = ui::assetRoot();
    ui::setAssetRoot(root_ + "/module");
    // "image.loadUrl": the URL's last segment; "image.loadLocalImage": the icon's name + ".png".
    m.host.respond("image.loadUrl", [this](const channels::MethodCall& call) {
      const std::string url = call.arguments["url"].asString();
      return picture(url.substr(url.find_last_of('/') + 1));
    });
    m.host.respond("image.loadLocalImage", [this](const channels::MethodCall& call) {
      return picture(call.arguments["imageName"].asString() + ".png");
    });
  }
  ~BeansWidgetTest() override {
    if (previousEngine_) ui::TextEngine::setCurrent(previousEngine_);
    ui::setAssetRoot(previousAssets_);
  }

  // Jumps to the end of the page's list until its extent, estimated from the rows built so far,
  // stops growing.
  void scrollToEnd() {
    auto& list =
        m.tester.state<ui::ScrollableState>(ui::testing::find::byType<ui::Scrollable>().first());
    for (int i = 0; i < 100; ++i) {
      const double before = list.position().maxScrollExtent();
      list.position().jumpTo(before);
      m.pump();
      if (list.position().maxScrollExtent() == before) return;
    }
    ADD_FAILURE() << "the list's end was not reached";
  }

  // Real text, for screenshots.
  void usePango() {
    previousEngine_ = ui::TextEngine::setCurrent(std::make_shared<ui::PangoTextEngine>());
  }

  // Shows the widget in the theme of the brightness, as a page would.
  void show(ui::WidgetPtr child, ui::Brightness brightness = ui::Brightness::light) {
    auto theme =
        brightness == ui::Brightness::dark ? ui::ThemeData::dark() : ui::ThemeData::light();
    m.tester.pumpWidget(ui::make<ui::ViewMediaQuery>({
        .child = ui::make<ui::Theme>({.data = theme, .child = std::move(child)}),
    }));
    m.tester.pump();
    m.tester.pump();
  }

  // Shows the widget as the home page of an app (a navigator for sheets over it). Later calls
  // with the same brightness replace the page's content in place, so states under the same keys
  // stay, as in a page that rebuilds.
  void showInApp(ui::WidgetPtr home, ui::Brightness brightness = ui::Brightness::light) {
    if (home_ && appBrightness_ == brightness) {
      home_->setValue(std::move(home));
    } else {
      home_ = std::make_shared<ui::ValueNotifier<ui::WidgetPtr>>(std::move(home));
      appBrightness_ = brightness;
      m.tester.pumpWidget(ui::make<ui::MaterialApp>({
          .key = std::make_shared<ui::UniqueKey>(),
          .home = ui::make<ui::ValueListenableBuilder<ui::WidgetPtr>>({
              .valueListenable = home_,
              .builder = [](ui::BuildContext&, const ui::WidgetPtr& page,
                            const ui::WidgetPtr&) { return page; },
          }),
          .theme = ui::ThemeData::light(),
          .darkTheme = ui::ThemeData::dark(),
          .themeMode =
              brightness == ui::Brightness::dark ? ui::ThemeMode::dark : ui::ThemeMode::light,
      }));
    }
    m.tester.pump();
    m.tester.pump();
  }

  host::HostReply picture(const std::string& name) const {
    std::ifstream file(root_ + "/host/fixtures/images/" + name, std::ios::binary);
    if (!file) return host::HostReply::success();
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                    std::istreambuf_iterator<char>());
    return host::HostReply::success(channels::Value(std::move(bytes)));
  }

  ModuleTester m;
  std::string root_;
  std::string previousAssets_;
  std::shared_ptr<ui::TextEngine> previousEngine_;
  std::shared_ptr<ui::ValueNotifier<ui::WidgetPtr>> home_;
  ui::Brightness appBrightness_ = ui::Brightness::light;
};

}  // namespace app::testing
