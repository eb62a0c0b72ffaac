#pragma once
// The running system's version, as availability checks compare it.
#include <compare>

namespace viewkit {

struct OperatingSystemVersion {
  int majorVersion = 17;
  int minorVersion = 0;
  int patchVersion = 0;

  // Whether this version is `major.minor` or later.
  constexpr bool isAtLeast(int major, int minor = 0) const {
    return majorVersion != major ? majorVersion > major : minorVersion >= minor;
  }
  friend constexpr auto operator<=>(const OperatingSystemVersion&,
                                    const OperatingSystemVersion&) = default;
};

}  // namespace viewkit
