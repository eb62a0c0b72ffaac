#pragma once

#include <optional>
#include <string>

namespace app {

// The host's toasts. Every call is sent without waiting; empty messages show nothing.
class NMBToastManager {
 public:
  static void showInfo(const std::optional<std::string>& message);
  static void showSuccess(const std::optional<std::string>& message);
  static void showError(const std::optional<std::string>& message);
  static void showLoading(const std::optional<std::string>& message);
  static void dismiss();
};

}  // namespace app
