#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/runtime/json.hpp"

namespace app::downsizing {

// "/api/v2/group/<id>/downsizing/<leaf>" on the API base; the group id is one encoded segment,
// so an id from a URL can never add segments, a query or a "..".
std::string apiUrl(const std::string& groupId, std::string_view leaf);

// The link of the member list of one class, opened inside the module.
std::string inactiveMemberLink(const std::string& groupId, const std::string& type,
                               const std::string& title);

// The group id of a page URL: the path segment after "group" (empty when there is none or the
// URL cannot be read).
std::string groupIdOf(const std::string& uri);

// The "localized_message" of a server error as an info toast; nothing when it is missing, not
// a text or empty.
void showLocalizedMessage(const runtime::Json& error);

// The "data" of a reply, or nullptr when it has none (absent or null).
const runtime::Json* dataOf(const runtime::Json& reply);
// The "error" of a reply, or nullptr.
const runtime::Json* errorOf(const runtime::Json& reply);

// Whether the page state behind an alive token (StateBase::aliveToken) has gone: async work
// checks it after every wait before touching the state.
inline bool isGone(const std::weak_ptr<const bool>& alive) {
  const auto token = alive.lock();
  return !token || !*token;
}

}  // namespace app::downsizing
