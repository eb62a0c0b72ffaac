#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/runtime/event_loop.hpp"
#include "platform/ui/widgets/text.hpp"
#include "platform/ui/widgets/widgets_binding.hpp"

namespace ui {
namespace {

// A program that uses the default bindings (no tester, no bindings of its own) must be able to
// exit: the thread-local defaults go away in an order that works.
TEST(DefaultBindingDeathTest, AProgramOnTheDefaultBindingsExitsCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        runtime::EventLoop loop(std::make_shared<runtime::FakeClock>());
        runtime::EventLoop::Scope scope(loop);
        runApp(make<Text>("hi"));
        loop.advance(runtime::milliseconds(100));
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace ui
