/*
 * Sends server requests through the host's message channel and turns the replies into JSON, and
 * shows server errors as toasts. Both request helpers go through doRequest, whose reply passes
 * through decodeReply. Errors inside a reply are not shown automatically: the caller hands the
 * "error" entry to handleError.
 */
#include "module/services/nmb_http_client.hpp"

#include "module/services/nmb_method_channel_manager.hpp"
#include "module/services/nmb_toast_manager.hpp"
#include "platform/runtime/errors.hpp"

namespace app {
namespace {
// The host sends each part as JSON text, so a reply of {"data": "[1]"} becomes {"data": [1]}. A
// throw in here fails the request's future.
runtime::Json decodeReply(const channels::Value& reply) {
  const auto& map = reply.asMap();
  runtime::Json result = runtime::Json::object();
  // "error" first, as callers look at "data" first and fall back to it.
  for (const char* key : {"error", "data"}) {
    const channels::Value* v = map.find(key);
    // A missing key and a null value both leave the key out of the result.
    if (!v || v->isNull()) continue;
    if (!v->isString()) {
      throw runtime::TypeError(std::string("\"") + key +
                               "\" of a request reply must be a String, got " +
                               std::string(v->kindName()));
    }
    result[key] = runtime::json::decode(v->asString());
  }
  return result;
}
}  // namespace

runtime::Future<runtime::Json> NMBHttpClient::getRequest(const std::string& url,
                                                         channels::Value params) {
  return doRequest("GET", url, std::move(params));
}

runtime::Future<runtime::Json> NMBHttpClient::postRequest(const std::string& url,
                                                          channels::Value params) {
  return doRequest("POST", url, std::move(params));
}

runtime::Future<runtime::Json> NMBHttpClient::doRequest(const std::string& method,
                                                        const std::string& url,
                                                        channels::Value params) {
  return NMBMethodChannelManager::instance()
      .sendMessageToNative(
          "doRequest", channels::Value::map({{"method", method}, {"url", url}, {"params", params}}))
      .then([](const channels::Value& reply) { return decodeReply(reply); });
}

void NMBErrorHandler::handleError(const runtime::Json* error) {
  if (!error || error->is_null()) return;
  if (!error->is_object()) throw runtime::TypeError("a server error must be a Map");
  const runtime::Json* message = nullptr;
  // Only a null or missing "localized_message" falls back to "msg"; one of another type, such as
  // 5, is kept and fails the check below.
  if (auto it = error->find("localized_message"); it != error->end() && !it->is_null()) {
    message = &*it;
  } else if (auto m = error->find("msg"); m != error->end()) {
    message = &*m;
  }
  if (!message || !message->is_string()) {
    throw runtime::TypeError("the message of a server error must be a String");
  }
  NMBToastManager::showInfo(message->get<std::string>());
}

}  // namespace app
