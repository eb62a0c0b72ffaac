#pragma once

#include <string>

namespace app {

// The link of a history entry marked as opened from the history: "from_history=true" joins the
// query ("?" or "&"), before any "#fragment"; the rest of the text stays as it is. Throws
// FormatException for a text that is no URI.
std::string browsingHistoryLink(const std::string& uri);

// Opens the entry's link through the host (never inside the module), without waiting for its
// answer. Throws FormatException, opening nothing, for a text that is no URI.
void onPressedBrowsingHistoryItem(const std::string& uri);

}  // namespace app
