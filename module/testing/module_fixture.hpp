#pragma once

#include <functional>

#include "host/test_host/test_host.hpp"
#include "platform/channels/binary_messenger.hpp"
#include "platform/runtime/testing/fake_loop.hpp"

namespace app::testing {

// Returns every singleton of the module to its state before start-up.
void resetModuleState();

// A fresh module world for one test: a fake-clock loop, the module and host ends of the channels,
// and the scriptable test host answering on the main channel and the plugin channels.
class ModuleFixture {
 public:
  ModuleFixture();
  ~ModuleFixture();
  ModuleFixture(const ModuleFixture&) = delete;
  ModuleFixture& operator=(const ModuleFixture&) = delete;

  void flush() { fake.flush(); }
  void advance(runtime::Duration d) { fake.advance(d); }
  // Runs f in a guarded zone that reports to the host, as the running application does.
  void runInAppZone(const std::function<void()>& f);
  // Methods the host received on the main channel, in order.
  std::vector<std::string> hostMethods() const { return host.methods(); }

  runtime::testing::FakeLoop fake;
  channels::MessengerLink link;
  host::TestHost host{link.hostSide()};
};

}  // namespace app::testing
