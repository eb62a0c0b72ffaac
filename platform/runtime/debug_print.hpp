#pragma once

#include <functional>
#include <string_view>

namespace runtime {

// Diagnostics only. Goes to stderr unless a sink is installed; tests install a silent one.
void debugPrint(std::string_view text);

using DebugPrintSink = std::function<void(std::string_view)>;
// Replaces the sink and returns the previous one. An empty sink restores stderr.
DebugPrintSink setDebugPrintSink(DebugPrintSink sink);

}  // namespace runtime
