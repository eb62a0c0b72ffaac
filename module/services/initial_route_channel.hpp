#pragma once

namespace app {

// Answers the host's "getRoutes" on "nimbo.container/init_router" with the route patterns.
class InitialRouteChannel {
 public:
  static constexpr const char* kChannelName = "nimbo.container/init_router";
  static void prepare();
};

}  // namespace app
