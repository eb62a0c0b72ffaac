#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/url.hpp"

namespace selka {

// The link with ready query items ("name=value", added as given, not encoded again) after its
// query; the fragment stays at the end. An "&" joins the old query and the items unless the
// old query is empty or ends with one. No items: the link unchanged. None when the result is no
// URL (an item with a space, say).
std::optional<foundation::URL> appendingQueryItems(const foundation::URL& url,
                                                   const std::vector<std::string>& items);

}  // namespace selka
