/*
 * Owns a TabController and offers it to the widgets below through an inherited scope, which
 * maybeOf looks up. When the number of tabs changes, didUpdateWidget makes a new controller and
 * parks the old one in retired_; the next build hands out the new one and schedules the old one's
 * disposal.
 */
#include "platform/ui/tabs/default_tab_controller.hpp"

#include "platform/runtime/errors.hpp"
#include "platform/runtime/zone.hpp"
#include "platform/ui/widgets/inherited_widget.hpp"
#include "platform/ui/widgets/ticker_provider.hpp"

namespace ui {

namespace {

struct TabControllerScopeArgs {
  KeyPtr key = {};
  std::shared_ptr<TabController> controller = {};
  WidgetPtr child = {};
};
class TabControllerScope : public InheritedWidgetWith<TabControllerScopeArgs> {
 public:
  using InheritedWidgetWith::InheritedWidgetWith;
  // Compares controllers by pointer, so a rebuild with the same one does not notify dependents. A
  // changed index is no reason to notify here either; it reaches users through the controller's
  // own listeners.
  bool updateShouldNotify(const InheritedWidget& old) const override {
    return static_cast<const TabControllerScope&>(old).controller != controller;
  }
};

class DefaultTabControllerState : public State<DefaultTabController>,
                                  public TickerProviderStateMixin {
 public:
  void initState() override { make(widget().initialIndex); }
  // Only the length counts: a new initialIndex or animationDuration alone leaves the running
  // controller as it is.
  void didUpdateWidget(const DefaultTabController& old) override {
    if (old.length == widget().length) return;
    // A new number of tabs: a new controller, keeping the selection when it still exists.
    int index = controller_->index();
    // With tab 4 selected, going from 5 tabs to 3 selects tab 2; with no tabs left the index is 0.
    if (index >= widget().length) index = std::max(0, widget().length - 1);
    auto previous = controller_;
    make(index);
    retired_ = previous;
  }
  void dispose() override {
    if (controller_) controller_->dispose();
    // Still set only if no build has run since the controller was replaced.
    if (retired_) retired_->dispose();
  }
  WidgetPtr build(BuildContext&) override {
    if (retired_) {
      // Its users moved to the new controller during this build.
      auto r = std::move(retired_);
      retired_.reset();
      // The lambda's shared pointer keeps the old controller alive until the microtask runs, even
      // if this state is gone by then.
      runtime::scheduleMicrotask([r] {
        if (!r->isDisposed()) r->dispose();
      });
    }
    // Qualified because the private make(int) hides ui::make inside this class.
    return ui::make<TabControllerScope>({.controller = controller_, .child = widget().child});
  }

 private:
  void make(int index) {
    controller_ =
        std::make_shared<TabController>(widget().length, *this, index, widget().animationDuration);
  }
  std::shared_ptr<TabController> controller_;
  std::shared_ptr<TabController> retired_;
};

}  // namespace

std::unique_ptr<StateBase> DefaultTabController::createState() const {
  return std::make_unique<DefaultTabControllerState>();
}

std::shared_ptr<TabController> DefaultTabController::maybeOf(BuildContext& context) {
  auto* scope = context.dependOnInheritedWidgetOfExactType<TabControllerScope>();
  return scope ? scope->controller : nullptr;
}

std::shared_ptr<TabController> DefaultTabController::of(BuildContext& context) {
  auto c = maybeOf(context);
  if (!c)
    throw runtime::StateError(
        "DefaultTabController.of() was called with a context that has no DefaultTabController");
  return c;
}

}  // namespace ui
