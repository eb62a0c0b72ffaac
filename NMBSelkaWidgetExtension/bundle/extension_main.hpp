#pragma once

namespace selka {

// The fonts the extension's bundle ships ("<name>.ttf" at its top level): the radio's LCD font
// and the mascot's (their families: see the radio player's view).
inline constexpr const char* kBundleFonts[] = {"selka_lcd", "kelo"};

// Makes the main bundle's fonts known to the text engine (a missing one is only logged).
void registerBundleFonts();

// The extension's entry: registers the bundle's fonts, hands HomeWidgetsBundle to the widget
// framework and answers 0. It reads no settings and keeps no state. A main bundle without every
// asset the views name is a broken build: it throws StateError naming the missing assets and
// hands nothing over.
int extensionMain();

}  // namespace selka
