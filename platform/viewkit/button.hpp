#pragma once
// Buttons and links. A tap on a button runs its action, or, for a button made from an intent,
// hands a copy of the intent to the environment's intent performer. A link's tap opens its URL
// through the environment's open-URL action (the host decides what that does).
#include <functional>
#include <memory>

#include "platform/appintents/app_intent.hpp"
#include "platform/viewkit/view.hpp"

namespace viewkit {

// automatic: the label takes the accent colour; plain: the label as it is.
enum class ButtonStyle { automatic, plain };

inline constexpr ui::Color kAccentColor{0xFF007AFF};

struct Button : View<Button> {
  std::function<void()> action = {};
  std::shared_ptr<const appintents::AppIntent> intent = {};
  AnyView label;
  ButtonStyle style = ButtonStyle::automatic;

  Button(std::function<void()> onTap, AnyView content)
      : action(std::move(onTap)), label(std::move(content)) {}
  Button(const appintents::AppIntent& performs, AnyView content)
      : intent(performs.clone()), label(std::move(content)) {}

  Button buttonStyle(ButtonStyle s) const {
    Button copy = *this;
    copy.style = s;
    return copy;
  }
  ui::WidgetPtr build(const ViewContext& context) const;
};

struct Link : View<Link> {
  foundation::URL destination;
  AnyView label;

  Link(foundation::URL url, AnyView content)
      : destination(std::move(url)), label(std::move(content)) {}
  ui::WidgetPtr build(const ViewContext& context) const;
};

}  // namespace viewkit
