#pragma once

#include "platform/foundation/dispatch_queue.hpp"
#include "platform/runtime/testing/fake_loop.hpp"

namespace foundation::testing {

// A fake-clock loop made current and bound as the main queue (link runtime_testing). Work in
// flight that will come back to the main queue (transfers, sends) keeps run() waiting, so run()
// returns once every answer has been delivered.
class MainQueueLoop {
 public:
  MainQueueLoop() : binding_(fake_.loop()) {}
  runtime::testing::FakeLoop& fake() { return fake_; }
  runtime::EventLoop& loop() { return fake_.loop(); }
  void run() { fake_.loop().run(); }

 private:
  runtime::testing::FakeLoop fake_;
  MainQueueBinding binding_;
};

}  // namespace foundation::testing
