#pragma once

namespace selka {

// The extension's entry: hands HomeWidgetsBundle to the widget framework and answers 0. It
// reads no settings and keeps no state. A main bundle without every asset the views name is a
// broken build: it throws StateError naming the missing assets and hands nothing over.
int extensionMain();

}  // namespace selka
