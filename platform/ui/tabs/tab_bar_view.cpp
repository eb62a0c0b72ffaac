/*
 * Keeps a page view and a tab controller in step, in both directions. A new index from the
 * controller reaches handleControllerTick, which moves the pages; a swipe reaches handleScroll,
 * which writes index and offset back. Two fields stop these paths from feeding each other:
 * warpUnderway_ is above 0 while the code itself moves the pages, and currentIndex_ is set before
 * the controller is told, so its notification finds nothing to do. updateController must run
 * before build, since it supplies both controllers.
 */
#include "platform/ui/tabs/tab_bar_view.hpp"

#include <algorithm>
#include <cmath>

#include "platform/runtime/errors.hpp"
#include "platform/runtime/lifetime_flag.hpp"
#include "platform/ui/scrolling/clamping_scroll_physics.hpp"
#include "platform/ui/scrolling/page_scroll_physics.hpp"
#include "platform/ui/scrolling/page_view.hpp"
#include "platform/ui/scrolling/scroll_notification.hpp"
#include "platform/ui/tabs/default_tab_controller.hpp"

namespace ui {

namespace {

class TabBarViewState : public State<TabBarView> {
 public:
  void didChangeDependencies() override { updateController(); }
  void didUpdateWidget(const TabBarView&) override { updateController(); }
  void dispose() override {
    // Stops listening first, so no tick reaches a disposed page controller. The tab controller is
    // left alone, as it comes from the widget or from above.
    controllerHandle_.reset();
    if (pageController_) pageController_->dispose();
  }

  WidgetPtr build(BuildContext&) override {
    if (!controller_)
      throw runtime::StateError("TabBarView needs a controller or a DefaultTabController above it");
    if (static_cast<int>(widget().children.size()) != controller_->length())
      throw runtime::StateError("TabBarView has " + std::to_string(widget().children.size()) +
                                " pages but its controller has " +
                                std::to_string(controller_->length()));
    ScrollPhysicsPtr base =
        widget().physics ? widget().physics : std::make_shared<ClampingScrollPhysics>();
    return make<NotificationListener<ScrollNotification>>(
        {.onNotification = [this](const ScrollNotification& n) { return handleScroll(n); },
         .child = make<PageView>({.controller = pageController_,
                                  .physics = std::make_shared<PageScrollPhysics>()->applyTo(base),
                                  .dragStartBehavior = widget().dragStartBehavior,
                                  .children = widget().children})});
  }

 private:
  void updateController() {
    auto next =
        widget().controller ? widget().controller : DefaultTabController::maybeOf(context());
    if (next == controller_) return;
    controllerHandle_.reset();
    controller_ = next;
    if (!controller_) return;
    currentIndex_ = controller_->index();
    // Made once and kept when the tab controller is swapped; the pages then move to the new
    // controller's index by the warp below.
    if (!pageController_) pageController_ = std::make_shared<PageController>(currentIndex_);
    controllerHandle_ = controller_->listen([this] { handleControllerTick(); });
    if (pageController_->hasClients()) warpToCurrentIndex();
  }

  void handleControllerTick() {
    if (warpUnderway_ > 0 || !mounted()) return;
    if (controller_->index() == currentIndex_) return;
    currentIndex_ = controller_->index();
    warpToCurrentIndex();
  }

  void warpToCurrentIndex() {
    if (!pageController_->hasClients()) return;
    auto page = pageController_->page();
    if (page && *page == currentIndex_) return;
    // A count, not a flag: updateController can start a second warp while the first still
    // animates, and scroll handling stays off until both have ended.
    ++warpUnderway_;
    // An animated change is still marked as changing when its listeners hear of it, so the pages
    // slide; setIndex has cleared the mark by then, so they jump.
    if (controller_->indexIsChanging() && controller_->animationDuration() > runtime::Duration(0)) {
      const auto alive = alive_.observer();
      pageController_->animateToPage(currentIndex_, controller_->animationDuration(), Curves::ease)
          .then([this, alive] {
            if (!alive.alive()) return;
            --warpUnderway_;
          });
    } else {
      pageController_->jumpToPage(currentIndex_);
      --warpUnderway_;
    }
  }

  bool handleScroll(const ScrollNotification& n) {
    // Depth 0 is the page view itself; lists inside the pages report a greater depth and must not
    // move the tabs.
    if (warpUnderway_ > 0 || n.depth() != 0 || !controller_ || !pageController_->hasClients())
      return false;
    auto page = pageController_->page();
    if (!page) return false;
    int last = std::max(0, controller_->length() - 1);
    if (dynamic_cast<const ScrollUpdateNotification*>(&n) && !controller_->indexIsChanging()) {
      // setOffset takes -1..1 only, so a page further away first moves the index: from index 1,
      // page 2.2 selects 2 and leaves an offset of 0.2, while page 1.3 keeps index 1 with offset
      // 0.3.
      if (std::abs(*page - controller_->index()) > 1.0) {
        currentIndex_ = std::clamp(roundPage(*page), 0, last);
        controller_->setIndex(currentIndex_);
      }
      controller_->setOffset(std::clamp(*page - controller_->index(), -1.0, 1.0));
    } else if (dynamic_cast<const ScrollEndNotification*>(&n)) {
      // Scrolling may end between pages: page 1.6 from index 1 selects 2, which puts the animation
      // at 2.0, and the offset of -0.4 then returns it to 1.6.
      currentIndex_ = std::clamp(roundPage(*page), 0, last);
      controller_->setIndex(currentIndex_);
      if (!controller_->indexIsChanging())
        controller_->setOffset(std::clamp(*page - controller_->index(), -1.0, 1.0));
    }
    return false;
  }

  std::shared_ptr<TabController> controller_;
  ListenerHandle controllerHandle_;
  std::shared_ptr<PageController> pageController_;
  int currentIndex_ = 0;
  int warpUnderway_ = 0;
  runtime::LifetimeFlag alive_;
};

}  // namespace

std::unique_ptr<StateBase> TabBarView::createState() const {
  return std::make_unique<TabBarViewState>();
}

}  // namespace ui
