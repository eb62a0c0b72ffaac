/*
 * Builds a page-by-page view on top of the general scrolling classes. PageController turns page
 * numbers into pixel offsets through the PagePosition it creates, and PagePosition recomputes its
 * pixels when the viewport is resized so that the same page stays in view. PageViewState assembles
 * the scrollable, viewport and sliver, and turns scroll updates into page-change callbacks. Pages
 * and pixels are related by the viewport size times the viewport fraction, so conversions depend
 * on a layout having supplied that size.
 */
#include "platform/ui/scrolling/page_view.hpp"

#include <cmath>
#include <limits>

#include "platform/runtime/errors.hpp"
#include "platform/ui/scrolling/page_scroll_physics.hpp"
#include "platform/ui/scrolling/scroll_notification.hpp"
#include "platform/ui/scrolling/scrollable.hpp"
#include "platform/ui/scrolling/sliver_list.hpp"
#include "platform/ui/scrolling/viewport.hpp"

namespace ui {

// ---- PagePosition ----

PagePosition::PagePosition(ScrollPhysicsPtr physics, ScrollContext& context, int initialPage,
                           bool keepPage, double viewportFraction, ScrollPosition* oldPosition)
    : ScrollPosition(std::move(physics), context, std::nullopt, keepPage, oldPosition),
      initialPage_(initialPage),
      keepPage_(keepPage),
      viewportFraction_(viewportFraction) {}

// The page size is held to at least 1 so that an empty viewport does not divide by zero, and
// positions before the start count as page 0.
double PagePosition::pageFromPixels(double pixels, double viewportDimension) const {
  double extent = std::max(1.0, viewportDimension * viewportFraction_);
  double page = std::max(0.0, pixels) / extent;
  // Close enough to a whole page counts as that page.
  double rounded = std::round(page);
  return std::abs(page - rounded) < 1e-10 ? rounded : page;
}

double PagePosition::pixelsForPage(double page) const {
  return page * viewportDimension() * viewportFraction_;
}

std::optional<double> PagePosition::page() const {
  if (!hasPixels() || !hasViewportDimension()) return std::nullopt;
  return pageFromPixels(pixels(), viewportDimension());
}

// Answers true when the pixels may stay as they are and false when they had to be corrected for
// the new size. On page 2 of a 400 wide viewport the pixels are 800; at a width of 600 they become
// 1200, and the answer is false.
bool PagePosition::applyViewportDimension(double viewportDimension) {
  const bool hadViewport = hasViewportDimension();
  const double oldViewport = hadViewport ? this->viewportDimension() : 0.0;
  if (hadViewport && oldViewport == viewportDimension) return true;
  const bool hadPixels = hasPixels();
  const double oldPixels = hadPixels ? pixels() : 0.0;
  double page;
  if (!hadPixels) {
    page = initialPage_;
  } else if (!hadViewport || oldViewport == 0.0) {
    // With a previous size of 0 the pixels say nothing about the page. The page remembered from
    // the earlier call is used instead, so a view that shrinks to nothing and grows again returns
    // to it; without keepPage_ nothing is remembered and the initial page is used.
    page = cachedPage_.value_or(initialPage_);
  } else {
    page = pageFromPixels(oldPixels, oldViewport);
  }
  // The page has been worked out from the old size by now; it must not be derived from the old
  // pixels and the new size, which would land on a different page.
  ScrollPosition::applyViewportDimension(viewportDimension);
  if (keepPage_) cachedPage_ = page;
  const double newPixels = page * viewportDimension * viewportFraction_;
  if (!hadPixels || newPixels != oldPixels) {
    correctPixels(newPixels);
    return false;
  }
  return true;
}

// ---- PageController ----

int roundPage(double page) {
  // Covers negative pages and NaN as well, which must not reach the cast to int.
  if (!(page > 0)) return 0;
  double r = std::round(page);
  // Stops one short of the largest int, so that adding 1 in nextPage cannot overflow.
  return r >= static_cast<double>(std::numeric_limits<int>::max())
             ? std::numeric_limits<int>::max() - 1
             : static_cast<int>(r);
}

// Unusable arguments are replaced rather than refused: a negative initial page becomes 0, and a
// fraction that is not positive and finite becomes 1.
PageController::PageController(int initialPage, bool keepPage, double viewportFraction)
    : ScrollController(0.0, keepPage),
      initialPage_(std::max(0, initialPage)),
      keepPage_(keepPage),
      viewportFraction_(viewportFraction > 0 && std::isfinite(viewportFraction) ? viewportFraction
                                                                                : 1.0) {}

// The page methods need the page arithmetic of PagePosition, so a position of another type is an
// error here instead of a wrong offset later.
PagePosition& PageController::pagePosition() const {
  auto* p = dynamic_cast<PagePosition*>(&position());
  if (!p)
    throw runtime::StateError(
        "a PageController is attached to a position that is not a page position");
  return *p;
}

std::optional<double> PageController::page() const { return pagePosition().page(); }

// The target offset is computed once, from the viewport size at the time of the call.
runtime::Future<void> PageController::animateToPage(int page, runtime::Duration duration,
                                                    const Curve& curve) {
  auto& p = pagePosition();
  return p.animateTo(p.pixelsForPage(page), duration, curve);
}

void PageController::jumpToPage(int page) {
  auto& p = pagePosition();
  p.jumpTo(p.pixelsForPage(page));
}

// Counts from the nearest page, so a call at 1.6 goes to 3. A position without a page yet is taken
// to be on page 0, which makes the target page 1.
runtime::Future<void> PageController::nextPage(runtime::Duration duration, const Curve& curve) {
  return animateToPage(roundPage(page().value_or(0)) + 1, duration, curve);
}

runtime::Future<void> PageController::previousPage(runtime::Duration duration, const Curve& curve) {
  return animateToPage(roundPage(page().value_or(0)) - 1, duration, curve);
}

// Each position gets the controller's page settings, so applyViewportDimension can place it on the
// initial page at its first layout.
std::unique_ptr<ScrollPosition> PageController::createScrollPosition(ScrollPhysicsPtr physics,
                                                                     ScrollContext& context,
                                                                     ScrollPosition* oldPosition) {
  return std::make_unique<PagePosition>(std::move(physics), context, initialPage_, keepPage_,
                                        viewportFraction_, oldPosition);
}

// ---- PageView ----

namespace {

// Holds what must outlast a rebuild of the widget: a controller of its own, if one was needed, and
// the last page reported to onPageChanged.
class PageViewState : public State<PageView> {
 public:
  void initState() override { ownController(); }
  void didUpdateWidget(const PageView&) override { ownController(); }
  void dispose() override {
    // A controller passed in through the widget is not disposed here; that stays with whoever
    // supplied it.
    if (own_) own_->dispose();
  }

  WidgetPtr build(BuildContext&) override {
    const auto& w = widget();
    // The widget's controller takes precedence, even if an own one was made earlier.
    auto controller = w.controller ? w.controller : own_;
    SliverChildDelegatePtr delegate = w.childrenDelegate;
    if (!delegate) delegate = std::make_shared<SliverChildListDelegate>(w.children);
    ScrollPhysicsPtr physics = w.physics;
    // The caller's physics is handed to the page physics rather than dropped, so it can still have
    // a say where the page physics defers.
    if (w.pageSnapping) physics = std::make_shared<PageScrollPhysics>()->applyTo(physics);
    AxisDirection direction = axisDirectionOf(w.scrollDirection);
    double fraction = controller->viewportFraction();
    Clip clip = w.clipBehavior;
    WidgetPtr scrollable = make<Scrollable>(
        {.axisDirection = direction,
         .controller = controller,
         .physics = physics,
         .viewportBuilder = [direction, fraction, delegate, clip](
                                BuildContext&, ScrollPosition& position) -> WidgetPtr {
           return make<Viewport>({.axisDirection = direction,
                                  .offset = &position,
                                  .cacheExtent = 0.0,
                                  .clipBehavior = clip,
                                  .slivers = {make<SliverFillViewport>(
                                      {.delegate = delegate, .viewportFraction = fraction})}});
         },
         .dragStartBehavior = w.dragStartBehavior});
    return make<NotificationListener<ScrollNotification>>(
        {.onNotification =
             [this, controller](const ScrollNotification& n) {
               // Reacts to scroll updates of depth 0 alone. The handler returns false on each
               // path, so listeners further up still receive the notification.
               if (n.depth() != 0 || !widget().onPageChanged ||
                   !dynamic_cast<const ScrollUpdateNotification*>(&n))
                 return false;
               auto* position = controller->hasClients()
                                    ? dynamic_cast<PagePosition*>(controller->positions().front())
                                    : nullptr;
               // Before a layout has supplied pixels and a viewport size there is no page to
               // report.
               auto page = position ? position->page() : std::nullopt;
               if (!page) return false;
               // The reported page switches at the halfway point: with pages 400 wide, 590 is page
               // 1.475 and counts as 1, while 600 is 1.5 and counts as 2.
               int current = roundPage(*page);
               if (current != lastReportedPage_) {
                 // Stored before the callback runs, so a scroll update set off by the callback
                 // itself does not report the same page again.
                 lastReportedPage_ = current;
                 widget().onPageChanged(current);
               }
               return false;
             },
         .child = scrollable});
  }

 private:
  // Runs at start and after each widget update, yet creates at most one controller, which is then
  // kept until dispose().
  void ownController() {
    if (!widget().controller && !own_) own_ = std::make_shared<PageController>();
    // Seeding with the initial page keeps the starting page from being reported as a change. The
    // value -1 marks the field as unset; roundPage does not return negatives, so this happens just
    // once.
    if (lastReportedPage_ < 0)
      lastReportedPage_ = widget().controller ? widget().controller->initialPage() : 0;
  }
  std::shared_ptr<PageController> own_;
  int lastReportedPage_ = -1;
};

}  // namespace

std::shared_ptr<const PageView> PageView::builder(PageViewArgs args,
                                                  IndexedWidgetBuilder itemBuilder,
                                                  std::optional<int> itemCount) {
  // Replaces any delegate already in args, and since build() prefers a delegate, the children list
  // in args goes unused.
  args.childrenDelegate =
      std::make_shared<SliverChildBuilderDelegate>(std::move(itemBuilder), itemCount);
  return std::make_shared<PageView>(std::move(args));
}

std::unique_ptr<StateBase> PageView::createState() const {
  return std::make_unique<PageViewState>();
}

}  // namespace ui
