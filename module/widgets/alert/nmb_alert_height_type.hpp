#pragma once

#include <string>

namespace app {

// How tall an alert's sheet may be: `auto_` from the bottom inset + 200 up to the tallest sheet,
// `fit` from the action bar's height up, `halfScreen` exactly half the screen.
enum class NMBAlertHeightType { auto_, fit, halfScreen };

std::string toString(NMBAlertHeightType type);

}  // namespace app
