#pragma once

#include <string>

namespace runtime {

// The text of a double as the runtime language prints it: the shortest digits that read back
// to the same value, always with a fraction or an exponent so the text stays a real.
//   8.0 -> "8.0", 7.25 -> "7.25", 1e20 -> "100000000000000000000.0", 1e21 -> "1e+21",
//   0.000001 -> "0.000001", 1e-7 -> "1e-7", 1.5e300 -> "1.5e+300", -0.0 -> "-0.0",
//   NaN -> "NaN", infinities -> "Infinity" / "-Infinity".
// Plain notation is used while the decimal exponent n (value = 0.d1d2... x 10^n) is in
// -6 < n <= 21; an integral value in plain notation gets ".0", exponent forms get no ".0".
std::string doubleToString(double value);

}  // namespace runtime
