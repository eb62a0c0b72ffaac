/*
 * Forwards an app's commands and state queries to whichever view is currently attached. The target
 * is a plain pointer that is not owned, so a view has to detach before it goes away. With no
 * target, commands do nothing and queries return a default state.
 */
#include "platform/refresh/refresh_controller.hpp"

#include "platform/runtime/debug_print.hpp"

namespace refresh {

RefreshController::~RefreshController() = default;

void RefreshController::finishRefresh(IndicatorResult result, bool force) {
  if (target_) target_->finishRefresh(result, force);
}

void RefreshController::finishLoad(IndicatorResult result, bool force) {
  if (target_) target_->finishLoad(result, force);
}

void RefreshController::resetHeader() {
  if (target_) target_->resetHeader();
}

void RefreshController::resetFooter() {
  if (target_) target_->resetFooter();
}

runtime::Future<void> RefreshController::callRefresh(
    std::shared_ptr<ui::ScrollController> scrollController, runtime::Duration duration) {
  if (!target_) {
    runtime::debugPrint("callRefresh: the refresh controller is not attached to a view");
    // An already completed future, so a caller waiting on it is not left hanging.
    return runtime::Future<void>::value();
  }
  return target_->callRefresh(std::move(scrollController), duration);
}

runtime::Future<void> RefreshController::callLoad(
    std::shared_ptr<ui::ScrollController> scrollController, runtime::Duration duration) {
  if (!target_) {
    runtime::debugPrint("callLoad: the refresh controller is not attached to a view");
    return runtime::Future<void>::value();
  }
  return target_->callLoad(std::move(scrollController), duration);
}

IndicatorState RefreshController::headerState() const {
  return target_ ? target_->headerState() : IndicatorState{};
}

IndicatorState RefreshController::footerState() const {
  return target_ ? target_->footerState() : IndicatorState{};
}

void RefreshController::attach(RefreshTarget& target) {
  // Disposal is final: a later attach is ignored.
  if (disposed_) return;
  // The newest view replaces an earlier one without telling it.
  target_ = &target;
}

void RefreshController::detach(RefreshTarget& target) {
  // If view B attaches before view A detaches, A's late call must not disconnect B.
  if (target_ == &target) target_ = nullptr;
}

void RefreshController::dispose() {
  disposed_ = true;
  target_ = nullptr;
}

}  // namespace refresh
