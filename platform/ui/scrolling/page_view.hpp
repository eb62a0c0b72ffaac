#pragma once
// Pages that fill the view one at a time, with a controller that speaks in pages.
#include <functional>
#include <memory>
#include <optional>

#include "platform/ui/gestures/drag.hpp"
#include "platform/ui/scrolling/scroll_controller.hpp"
#include "platform/ui/scrolling/sliver_child_delegate.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"

namespace ui {

// A position that keeps its page when the viewport changes size.
class PagePosition : public ScrollPosition {
 public:
  PagePosition(ScrollPhysicsPtr physics, ScrollContext& context, int initialPage, bool keepPage,
               double viewportFraction, ScrollPosition* oldPosition);
  // The page shown (fractional between pages); none before the first layout.
  std::optional<double> page() const;
  double pixelsForPage(double page) const;
  bool applyViewportDimension(double viewportDimension) override;
  double viewportFraction() const { return viewportFraction_; }

 private:
  double pageFromPixels(double pixels, double viewportDimension) const;
  int initialPage_;
  bool keepPage_;
  double viewportFraction_;
  std::optional<double> cachedPage_;
};

// The nearest whole page, kept within the range of int.
int roundPage(double page);

class PageController : public ScrollController {
 public:
  explicit PageController(int initialPage = 0, bool keepPage = true, double viewportFraction = 1.0);
  int initialPage() const { return initialPage_; }
  double viewportFraction() const { return viewportFraction_; }
  // The page of the only position; none before its first layout.
  std::optional<double> page() const;
  runtime::Future<void> animateToPage(int page, runtime::Duration duration,
                                      const Curve& curve = Curves::ease);
  void jumpToPage(int page);
  runtime::Future<void> nextPage(runtime::Duration duration, const Curve& curve = Curves::ease);
  runtime::Future<void> previousPage(runtime::Duration duration, const Curve& curve = Curves::ease);
  std::unique_ptr<ScrollPosition> createScrollPosition(ScrollPhysicsPtr physics,
                                                       ScrollContext& context,
                                                       ScrollPosition* oldPosition) override;

 private:
  PagePosition& pagePosition() const;
  int initialPage_;
  bool keepPage_;
  double viewportFraction_;
};

struct PageViewArgs {
  KeyPtr key = {};
  Axis scrollDirection = Axis::horizontal;
  // None: the view makes its own, starting at page 0.
  std::shared_ptr<PageController> controller = {};
  ScrollPhysicsPtr physics = {};
  // Settle on whole pages after a drag.
  bool pageSnapping = true;
  // Called with the page nearest to the view's position whenever that changes.
  std::function<void(int)> onPageChanged = {};
  DragStartBehavior dragStartBehavior = DragStartBehavior::start;
  Clip clipBehavior = Clip::hardEdge;
  WidgetList children = {};
  // When set, `children` is not used.
  SliverChildDelegatePtr childrenDelegate = {};
};

class PageView : public WidgetWith<StatefulWidget, PageViewArgs> {
 public:
  using WidgetWith::WidgetWith;
  static std::shared_ptr<const PageView> builder(PageViewArgs args,
                                                 IndexedWidgetBuilder itemBuilder,
                                                 std::optional<int> itemCount);
  std::unique_ptr<StateBase> createState() const override;
};

}  // namespace ui
