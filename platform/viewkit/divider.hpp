#pragma once
// A horizontal hairline (one device pixel thick, in the separator grey of the colour scheme) as
// wide as it is offered.
#include "platform/viewkit/view.hpp"

namespace viewkit {

inline constexpr ui::Color kSeparatorColor{0x4A3C3C43};
inline constexpr ui::Color kDarkSeparatorColor{0x99545458};
// The separator grey of the environment's colour scheme: the light one is near-black at low
// opacity, which would vanish on a dark background.
ui::Color separatorColor(const EnvironmentValues& environment);

struct Divider : View<Divider> {
  AnyView body(const EnvironmentValues& environment) const;
};

}  // namespace viewkit
