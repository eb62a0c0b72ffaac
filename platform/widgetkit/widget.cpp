/*
 * Finds a widget in a bundle by kind and keeps the one registered bundle. The slot is shared
 * state, touched only under the mutex; a reader gets its own shared_ptr, so its bundle outlives a
 * later replacement.
 */
#include "platform/widgetkit/widget.hpp"

#include <mutex>

namespace widgetkit {
namespace {

std::mutex& bundleMutex() {
  static std::mutex m;
  return m;
}
std::shared_ptr<const WidgetBundle>& bundleSlot() {
  static std::shared_ptr<const WidgetBundle> bundle;
  return bundle;
}

}  // namespace

std::shared_ptr<const Widget> widgetOfKind(const WidgetBundle& bundle, std::string_view kind,
                                           const viewkit::OperatingSystemVersion& os) {
  for (auto& widget : bundle.body(os)) {
    // Null entries are skipped, and the first of duplicate kinds wins.
    if (widget && widget->kind() == kind) return widget;
  }
  return nullptr;
}

int widgetBundleMain(std::shared_ptr<const WidgetBundle> bundle) {
  std::lock_guard lock(bundleMutex());
  bundleSlot() = std::move(bundle);
  return 0;
}

std::shared_ptr<const WidgetBundle> registeredWidgetBundle() {
  std::lock_guard lock(bundleMutex());
  return bundleSlot();
}

}  // namespace widgetkit
