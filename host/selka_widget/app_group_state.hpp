#pragma once

#include <filesystem>
#include <string>

#include "platform/runtime/clock.hpp"

namespace host {

// Writes what the host application would have stored into an app-group settings suite, from a
// JSON file: an object of key to typed value, one of
//   {"text": "…"}, {"integer": 2}, {"real": 1.5}, {"bool": true},
//   {"date": "now"} or {"date": -12.5} (seconds from `now`),
//   {"json": …} (stored as data: the value's JSON text in UTF-8, as the host stores its lists),
//   {"list": […]} and {"map": {…}} (stored as the suite's own list or map of the JSON's kinds),
//   {"remove": true} (nothing stored under the key).
// The suite is the app group `suiteName` under the current app-group root; its container is made
// when missing. Throws runtime::Error naming the file and the key for anything else.
void writeAppGroupState(const std::filesystem::path& file, const std::string& suiteName,
                        runtime::Instant now);

}  // namespace host
