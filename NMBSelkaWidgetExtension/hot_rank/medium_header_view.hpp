#pragma once

#include "platform/ui/painting/color.hpp"
#include "platform/viewkit/view.hpp"

namespace selka {

// The header bar of the medium and large faces: ranking icon, title, the update note and an
// arrow, on `maskColor` filling the bar.
struct MediumHeaderView : viewkit::View<MediumHeaderView> {
  ui::Color maskColor;

  explicit MediumHeaderView(ui::Color mask) : maskColor(mask) {}
  viewkit::AnyView body(const viewkit::EnvironmentValues& environment) const;
};

}  // namespace selka
