#pragma once
// A colour as a view: it fills the space it is offered (10 points in a direction without limit).
#include "platform/ui/painting/color.hpp"
#include "platform/viewkit/view.hpp"

namespace viewkit {

struct Color : View<Color> {
  ui::Color value;

  constexpr explicit Color(ui::Color c) : value(c) {}
  static Color rgb(double red, double green, double blue, double opacity = 1);
  static constexpr Color clear() { return Color(ui::Color(0x00000000)); }
  static constexpr Color black() { return Color(ui::Color(0xFF000000)); }
  static constexpr Color white() { return Color(ui::Color(0xFFFFFFFF)); }
  static constexpr Color gray() { return Color(ui::Color(0xFF8E8E93)); }
  static constexpr Color red() { return Color(ui::Color(0xFFFF3B30)); }
  static constexpr Color blue() { return Color(ui::Color(0xFF007AFF)); }
  static constexpr Color green() { return Color(ui::Color(0xFF34C759)); }
  static constexpr Color orange() { return Color(ui::Color(0xFFFF9500)); }
  static constexpr Color yellow() { return Color(ui::Color(0xFFFFCC00)); }

  // The same colour at `opacity` times its alpha (a colour, unlike the view modifier).
  Color opacity(double opacity) const;
  ui::WidgetPtr build(const ViewContext& context) const;
};

// A view that fills what it is offered (10 points in a direction without limit) with `child`.
ui::WidgetPtr fillingProposal(ui::WidgetPtr child);

}  // namespace viewkit
