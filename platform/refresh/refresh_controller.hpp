#pragma once
// Drives a RefreshView from code: finish its refresh or load with a result, reset its footer,
// or start a refresh as if the user had pulled.
#include <memory>
#include <optional>

#include "platform/refresh/indicator.hpp"
#include "platform/runtime/future.hpp"
#include "platform/ui/scrolling/scroll_controller.hpp"

namespace refresh {

// What a RefreshView offers its controller.
class RefreshTarget {
 public:
  virtual ~RefreshTarget() = default;
  virtual void finishRefresh(IndicatorResult result, bool force) = 0;
  virtual void finishLoad(IndicatorResult result, bool force) = 0;
  virtual void resetHeader() = 0;
  virtual void resetFooter() = 0;
  virtual runtime::Future<void> callRefresh(std::shared_ptr<ui::ScrollController> scrollController,
                                            runtime::Duration duration) = 0;
  virtual runtime::Future<void> callLoad(std::shared_ptr<ui::ScrollController> scrollController,
                                         runtime::Duration duration) = 0;
  virtual IndicatorState headerState() const = 0;
  virtual IndicatorState footerState() const = 0;
};

class RefreshController {
 public:
  // controlFinishRefresh / controlFinishLoad: the app finishes each task through this controller;
  // otherwise the view finishes it when the callback's future completes.
  explicit RefreshController(bool controlFinishRefresh = false, bool controlFinishLoad = false)
      : controlFinishRefresh_(controlFinishRefresh), controlFinishLoad_(controlFinishLoad) {}
  ~RefreshController();
  RefreshController(const RefreshController&) = delete;
  RefreshController& operator=(const RefreshController&) = delete;

  bool controlFinishRefresh() const { return controlFinishRefresh_; }
  bool controlFinishLoad() const { return controlFinishLoad_; }

  // Ends the running refresh (or load) with its result; force ends it in any mode. Without a
  // running task (or a view) nothing happens.
  void finishRefresh(IndicatorResult result = IndicatorResult::success, bool force = false);
  void finishLoad(IndicatorResult result = IndicatorResult::success, bool force = false);
  // Back to inactive with no result (a footer that said "no more" can load again).
  void resetHeader();
  void resetFooter();
  // Scrolls the list (the given controller's, or the one the view saw last) to the header's
  // trigger offset and runs the refresh; the future completes when the refresh has started.
  runtime::Future<void> callRefresh(
      std::shared_ptr<ui::ScrollController> scrollController = nullptr,
      runtime::Duration duration = runtime::milliseconds(300));
  runtime::Future<void> callLoad(std::shared_ptr<ui::ScrollController> scrollController = nullptr,
                                 runtime::Duration duration = runtime::milliseconds(300));
  IndicatorState headerState() const;
  IndicatorState footerState() const;
  bool attached() const { return target_ != nullptr; }

  // The view's side.
  void attach(RefreshTarget& target);
  void detach(RefreshTarget& target);
  // Detaches; the controller does nothing afterwards.
  void dispose();
  bool isDisposed() const { return disposed_; }

 private:
  bool controlFinishRefresh_;
  bool controlFinishLoad_;
  RefreshTarget* target_ = nullptr;
  bool disposed_ = false;
};

}  // namespace refresh
