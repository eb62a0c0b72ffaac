/*
 * Builds an alert as nested stacks: the texts, a divider and a row of buttons in a rounded panel,
 * laid over a translucent black layer. One pass over the alert fills a list of texts and a list of
 * actions, and the colour scheme picks the ink and the panel's grey.
 */
#include "Nimbo_ShareExtension/views/share_alert_view.hpp"

#include "platform/viewkit/button.hpp"
#include "platform/viewkit/color.hpp"
#include "platform/viewkit/divider.hpp"
#include "platform/viewkit/stacks.hpp"
#include "platform/viewkit/text.hpp"

namespace share {

viewkit::AnyView ShareAlertView::body(const viewkit::EnvironmentValues& env) const {
  using namespace viewkit;
  const bool dark = env.colorScheme == ColorScheme::dark;
  const ui::Color ink = dark ? ui::Color(0xFFFFFFFF) : ui::Color(0xFF000000);
  ViewList texts;
  if (alert.title) {
    texts.push_back(
        Text(*alert.title).font(Font::headline()).multilineTextAlignment(TextAlignment::center));
  }
  if (alert.message) {
    // A message without a title takes the headline font, so that the alert still has a leading
    // line.
    texts.push_back(Text(*alert.message)
                        .font(alert.title ? Font::footnote() : Font::headline())
                        .multilineTextAlignment(TextAlignment::center));
  }
  ViewList actions;
  for (const auto& action : alert.actions) {
    // Added before each action but the first: two actions make three children, three make five.
    if (!actions.empty()) actions.push_back(Color(separatorColor(env)).frame({.width = 0.5}));
    auto handler = action.handler;
    // The unbounded width makes the buttons share the row equally: two of them get (270 - 0.5) / 2
    // = 134.75 pt each.
    actions.push_back(Button(
                          [handler] {
                            // An action may come with an empty handler; its tap then does nothing.
                            if (handler) handler();
                          },
                          Text(action.title)
                              .font(Font::body())
                              .foregroundColor(kAccentColor)
                              .frame({.height = 44, .maxWidth = ui::kInfinity}))
                          .buttonStyle(ButtonStyle::plain));
  }
  AnyView panel =
      VStack(HorizontalAlignment::center, 0,
             {VStack(HorizontalAlignment::center, 4, std::move(texts))
                  .foregroundColor(ink)
                  .padding(EdgeInsets{20, 16, 20, 16})
                  .frame({.maxWidth = ui::kInfinity}),
              Divider(),
              HStack(VerticalAlignment::center, 0, std::move(actions)).frame({.height = 44})})
          .frame({.width = 270})
          .background(dark ? ui::Color(0xFF2C2C2E) : ui::Color(0xFFF2F2F2))
          .clipShape(ClipShape::roundedRectangle(14));
  // Alpha 0x33 is 51 of 255, a dimming of 20 %. The panel comes second and so lies on top.
  return ZStack({Color(ui::Color(0x33000000)), panel});
}

}  // namespace share
