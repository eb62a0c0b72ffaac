/*
 * Gathers the URL building and reply reading that the downsizing pages share. Requests go to an
 * API address made from path segments, while links use the app's own scheme and carry type and
 * title in the query. Replies are read through pointers that are null when a member is missing.
 */
#include "module/pages/group/downsizing/downsizing_api.hpp"

#include "config/build_settings.hpp"
#include "module/pages/beans/beans_api.hpp"
#include "module/services/nmb_toast_manager.hpp"
#include "platform/runtime/uri.hpp"

namespace app::downsizing {

std::string apiUrl(const std::string& groupId, std::string_view leaf) {
  return beansApiUrl({"group", groupId, "downsizing", leaf});
}

std::string inactiveMemberLink(const std::string& groupId, const std::string& type,
                               const std::string& title) {
  runtime::UriParts parts;
  parts.scheme = "tavlin";
  parts.host = std::string(settings::kAppUrlHost);
  parts.pathSegments = std::vector<std::string>{"group", groupId, "downsizing", "inactive_member"};
  // Component encoding, not form encoding: a space is "%20" and !~*'() stay as they are.
  return runtime::Uri::fromParts(parts).toString() +
         "?type=" + runtime::Uri::encodeComponent(type) +
         "&title=" + runtime::Uri::encodeComponent(title);
}

// For a path "/group/42/downsizing/inactive_member" the result is "42". The first segment is not
// compared with "group", so the caller must pass a group URL.
std::string groupIdOf(const std::string& uri) {
  const auto parsed = runtime::Uri::tryParse(uri);
  if (!parsed) return {};
  const std::vector<std::string> segments = parsed->pathSegments();
  // "/group/<id>/...": the second segment.
  return segments.size() > 1 ? segments[1] : std::string();
}

void showLocalizedMessage(const runtime::Json& error) {
  if (!error.is_object()) return;
  const auto it = error.find("localized_message");
  if (it == error.end() || !it->is_string()) return;
  NMBToastManager::showInfo(it->get<std::string>());
}

namespace {
// The returned pointer points into the reply, so the reply must outlive it. An explicit null
// counts as absent, which lets callers test just the pointer.
const runtime::Json* replyMember(const runtime::Json& reply, const char* key) {
  if (!reply.is_object()) return nullptr;
  const auto it = reply.find(key);
  if (it == reply.end() || it->is_null()) return nullptr;
  return &*it;
}
}  // namespace

const runtime::Json* dataOf(const runtime::Json& reply) { return replyMember(reply, "data"); }
const runtime::Json* errorOf(const runtime::Json& reply) { return replyMember(reply, "error"); }

}  // namespace app::downsizing
