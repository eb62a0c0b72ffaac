#pragma once

#include "module/pages/beans/beans_manager.hpp"

namespace app::testing {

// What tests may do to the beans manager and the module may not.
struct BeansManagerTesting {
  // Forgets kBeansAlertContentMinHeight, fixed at its first use.
  static void resetAlertContentMinHeight() { BeansManager::resetForTesting(); }
};

}  // namespace app::testing
