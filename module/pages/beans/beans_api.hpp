#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/channels/value.hpp"
#include "platform/runtime/json.hpp"
#include "platform/runtime/uri.hpp"

namespace app {

// The URL of a beans request: the API base followed by the given path segments, each encoded
// as one segment, so an id from a reply or a URL can never add segments, a query or a "..".
// An empty last segment gives a trailing "/" ("/beanpod/transactions/").
std::string beansApiUrl(std::initializer_list<std::string_view> segments);

// Request parameters as the host's "doRequest" takes them: a map of texts in the given order.
channels::Value beansRequestParams(const runtime::QueryParameters& params);

}  // namespace app

namespace app {

// The "data" of a "doRequest" reply, or nullptr: then the reply's "error", when it has one, has
// been toasted. A "data" that is not an object throws a TypeError.
const runtime::Json* beansReplyData(const runtime::Json& reply);

// A URL of the app: "tavlin://" (or "tavlin.internal://" when internal) + the app's URL host +
// the path segments, each encoded as one segment.
std::string beansAppUrl(std::initializer_list<std::string_view> segments, bool internal = false);

}  // namespace app
