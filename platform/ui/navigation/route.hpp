#pragma once
// A route: one entry of a navigator's history (a page, a dialog, a sheet).
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/future.hpp"
#include "platform/ui/navigation/overlay.hpp"

namespace ui {

class NavigatorState;

struct RouteSettings {
  std::optional<std::string> name = {};
  std::any arguments = {};
  std::string toString() const;
};

enum class RoutePopDisposition { pop, doNotPop, bubble };

class Route : public std::enable_shared_from_this<Route> {
 public:
  explicit Route(RouteSettings settings = {}) : settings_(std::move(settings)) {}
  virtual ~Route();
  Route(const Route&) = delete;
  Route& operator=(const Route&) = delete;

  const RouteSettings& settings() const { return settings_; }
  NavigatorState* navigator() const { return navigator_; }
  const std::vector<OverlayEntryPtr>& overlayEntries() const { return overlayEntries_; }

  // Lifecycle, driven by the navigator.
  virtual void install();
  // Pushed with an entrance animation; the future completes when it has finished.
  virtual runtime::Future<void> didPush();
  // Added without animation (initial routes).
  virtual void didAdd();
  virtual void didReplace(Route* oldRoute);
  // Asked before a maybePop: bubble for the first route (the system handles it), pop otherwise.
  virtual RoutePopDisposition willPop();
  // The navigator pops this route: answer false to keep it (handled internally). The default
  // completes the route with the result.
  virtual bool didPop(const std::any& result);
  virtual void didComplete(const std::any& result);
  virtual void didPopNext(Route* nextRoute);
  virtual void didChangeNext(Route* nextRoute);
  virtual void didChangePrevious(Route* previousRoute);
  // The navigator's state around it changed (current, can pop).
  virtual void changedExternalState() {}
  virtual void changedInternalState() {}
  virtual void dispose();
  // Whether the route is gone as soon as it is popped (no exit animation to wait for).
  virtual bool finishedWhenPopped() const { return true; }

  // Completes with the result once the route is popped (empty when there was none).
  runtime::Future<std::any> popped() const { return popCompleter_.future(); }
  bool isCurrent() const;
  bool isFirst() const;
  // In the navigator's history and not on its way out.
  bool isActive() const;
  virtual std::string toString() const;

 protected:
  virtual std::vector<OverlayEntryPtr> createOverlayEntries() { return {}; }
  std::string describe(const std::string& typeName) const;

 private:
  friend class NavigatorState;
  RouteSettings settings_;
  NavigatorState* navigator_ = nullptr;
  std::vector<OverlayEntryPtr> overlayEntries_;
  runtime::Completer<std::any> popCompleter_;
};

using RoutePtr = std::shared_ptr<Route>;

}  // namespace ui
