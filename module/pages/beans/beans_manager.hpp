#pragma once

#include <cstdint>

#include "platform/runtime/future.hpp"

namespace app {

namespace testing {
struct BeansManagerTesting;
}

// What the beans pages need from outside a single page: the host's view of the user's beans and
// the height of a beans sheet's content.
class BeansManager {
 public:
  // Whether beans are enabled for the user; a reply that is not a bool fails the call.
  static runtime::Future<bool> getUserBeansEnable();
  // The converted-beans count the host holds; a reply that is not an integer fails the call.
  static runtime::Future<std::int64_t> getUserConvertedBeansCount();
  // Sent without waiting; the reply is ignored.
  static void updateUserConvertedBeansCount(std::int64_t count);

  // 0.6 of the screen height, fixed at its first use: a later change of the screen size (a
  // rotation, a split view) leaves it.
  static double kBeansAlertContentMinHeight();
  // The content height of a beans sheet: kBeansAlertContentMinHeight on screens wider than 320,
  // else the screen height below the top inset and a 44-point bar. Needs the module's navigator.
  static double getAlertContentHeight();

 private:
  // Forgets the fixed height, so that a test can start on another screen.
  friend struct testing::BeansManagerTesting;
  static void resetForTesting();
};

}  // namespace app
