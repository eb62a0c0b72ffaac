#pragma once

#include <string>
#include <vector>

#include "module/models/page_event_model.hpp"
#include "platform/runtime/future.hpp"
#include "platform/ui/dispatcher/app_lifecycle_state.hpp"

namespace app {

// Page-flow tracking: a stack of visited module URLs that mirrors the navigator, logging
// "page_flow" when a page becomes visible and "stay_duration" when it stops being visible.
class PageEventManager {
 public:
  // Not awaited by callers; the first push asks the host for its referrer.
  static runtime::Future<void> pushPage(std::string url);
  static void popPage();
  static runtime::Future<void> pageShow();
  static void pageHideen();
  static void didChangeAppLifecycleState(ui::AppLifecycleState state);

  static const std::vector<PageEventModel>& stack();
  static const std::string& currentURI();
  static void resetForTesting();
};

}  // namespace app
