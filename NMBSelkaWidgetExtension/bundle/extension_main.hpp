#pragma once

namespace selka {

// The extension's entry: hands HomeWidgetsBundle to the widget framework and answers 0. It
// reads no settings and keeps no state.
int extensionMain();

}  // namespace selka
