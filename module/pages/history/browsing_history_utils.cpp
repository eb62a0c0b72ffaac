#include "module/pages/history/browsing_history_utils.hpp"

#include "module/utils/router/url_router.hpp"
#include "platform/runtime/uri.hpp"

namespace app {

std::string browsingHistoryLink(const std::string& uri) {
  const runtime::Uri parsed = runtime::Uri::parse(uri);
  const std::string separator = parsed.hasQuery() ? "&" : "?";
  // The fragment starts at the first "#"; the query, when there is one, ends there.
  const std::size_t hash = uri.find('#');
  const std::string head = hash == std::string::npos ? uri : uri.substr(0, hash);
  const std::string tail = hash == std::string::npos ? std::string() : uri.substr(hash);
  return head + separator + "from_history=true" + tail;
}

void onPressedBrowsingHistoryItem(const std::string& uri) {
  // The host opens it; a failed call reaches the zone's handler like every unawaited one.
  (void)URLRouter::routeURL(browsingHistoryLink(uri), false);
}

}  // namespace app
