#pragma once
// A horizontal hairline (one device pixel thick, in the separator grey) as wide as it is offered.
#include "platform/viewkit/view.hpp"

namespace viewkit {

inline constexpr ui::Color kSeparatorColor{0x4A3C3C43};

struct Divider : View<Divider> {
  AnyView body(const EnvironmentValues& environment) const;
};

}  // namespace viewkit
