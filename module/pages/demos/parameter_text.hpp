#pragma once

#include <string_view>

#include "platform/channels/value.hpp"

namespace app {

// "a=1&b=2" as a map of texts {"a": "1", "b": "2"}: parts split at every "&", each part at every
// "="; the first piece is the key and the last the value, so a part without "=" maps itself to
// itself and "" gives the empty key with the empty value. A later key replaces the earlier
// value in its place.
channels::Value parseParameterText(std::string_view text);

}  // namespace app
