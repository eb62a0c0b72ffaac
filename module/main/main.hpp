#pragma once

#include <string>
#include <vector>

namespace app {

// Starts the module: repairs host texts that are not valid UTF-8, parses the launch arguments (a
// bad one throws runtime::FormatException and nothing else happens), wires the host-call
// handlers, and in a later turn of the event loop runs the application, on the host's initial
// URL, inside a guarded zone.
void main(const std::vector<std::string>& launchArguments, const std::string& initialUrl);

}  // namespace app
