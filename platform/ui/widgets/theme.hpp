#pragma once
// The theme of a subtree, and a theme that animates to its new data.
#include "platform/runtime/clock.hpp"
#include "platform/ui/animation/curves.hpp"
#include "platform/ui/widgets/inherited_widget.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"
#include "platform/ui/widgets/theme_data.hpp"

namespace ui {

struct ThemeArgs {
  KeyPtr key = {};
  ThemeData data = {};
  WidgetPtr child = {};
};
class Theme : public InheritedWidgetWith<ThemeArgs> {
 public:
  using InheritedWidgetWith::InheritedWidgetWith;
  bool updateShouldNotify(const InheritedWidget& old) const override;
  // The nearest theme's data, or the light theme when there is none.
  static const ThemeData& of(BuildContext& context);
};

struct AnimatedThemeArgs {
  KeyPtr key = {};
  ThemeData data = {};
  runtime::Duration duration = runtime::milliseconds(200);
  CurvePtr curve = {};  // none: linear
  WidgetPtr child = {};
};
// A Theme that moves from its old data to new data over `duration`.
class AnimatedTheme : public WidgetWith<StatefulWidget, AnimatedThemeArgs> {
 public:
  using WidgetWith::WidgetWith;
  std::unique_ptr<StateBase> createState() const override;
};

}  // namespace ui
