/*
 * Registers the handler through which the host reads the route table's URL patterns.
 */
#include "module/services/initial_route_channel.hpp"

#include "module/utils/router/routes.hpp"
#include "platform/channels/method_channel.hpp"

namespace app {

void InitialRouteChannel::prepare() {
  channels::MethodChannel(kChannelName).setMethodCallHandler([](const channels::MethodCall& call) {
    // An unknown method gets an empty value as its reply, not an error.
    if (call.method != "getRoutes")
      return runtime::Future<channels::Value>::value(channels::Value());
    channels::ValueList patterns;
    // The patterns keep the table's order.
    for (const auto& row : routes()) patterns.emplace_back(row.url);
    return runtime::Future<channels::Value>::value(channels::Value(std::move(patterns)));
  });
}

}  // namespace app
