#pragma once

#include "platform/ui/painting/color.hpp"
#include "platform/ui/widgets/element.hpp"

namespace app {

// The module's palette, one immutable set per brightness. Entries with an alpha keep the
// toolkit colour's resolution (one byte): 0.03 is stored as 8/255.
class NMBColors {
 public:
  // The dark set when the enclosing theme's colour scheme is dark, else the light set.
  static const NMBColors& current(ui::BuildContext& context);
  static const NMBColors& light();
  static const NMBColors& dark();

  ui::Color neutral1;
  ui::Color neutral2;
  ui::Color neutral3;
  ui::Color neutral4;
  ui::Color neutral5;
  ui::Color neutral6;
  ui::Color neutral7;
  ui::Color neutral8;
  ui::Color neutral9;
  ui::Color overlay3;
  ui::Color overlay5;
  ui::Color overlay30;
  ui::Color overlay50;
  ui::Color overlay70;
  ui::Color white70;
  ui::Color white50;
  ui::Color white30;
  ui::Color white10;
  ui::Color pageBackground;
  ui::Color elevatedSurface;
  ui::Color separator;
  ui::Color green;
  ui::Color greenBright;
  ui::Color greenTint;
  ui::Color greenAlt;
  ui::Color blue;
  ui::Color blueBright;
  ui::Color blueTint;
  ui::Color red;
  ui::Color redBright;
  ui::Color redTint;
  ui::Color redDeep;
  ui::Color vermilion;
  ui::Color vermilionTint;
  ui::Color orange;
  ui::Color orangeBright;
  ui::Color orangeTint;
  ui::Color orangeBright70;

  NMBColors(const NMBColors&) = delete;
  NMBColors& operator=(const NMBColors&) = delete;

 private:
  NMBColors() = default;
  static NMBColors makeLight();
  static NMBColors makeDark();
  NMBColors(NMBColors&&) = default;
};

}  // namespace app
