#pragma once

#include <string_view>

namespace foundation {

enum class ComparisonResult { orderedAscending = -1, orderedSame = 0, orderedDescending = 1 };

// Compares two texts the way the platform's numeric search does: runs of ASCII digits compare by
// their numeric value (of any length; leading zeros do not count), everything else byte by byte.
// "9" < "10", "1.2.10" > "1.2.9", "01" == "1".
ComparisonResult compareNumeric(std::string_view a, std::string_view b);

}  // namespace foundation
