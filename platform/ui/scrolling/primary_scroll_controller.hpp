#pragma once
// The scroll controller a subtree shares: a route provides one for its page, and a vertical
// scroll view that names no controller of its own (or a page that asks for it) uses it.
#include <memory>

#include "platform/ui/scrolling/scroll_controller.hpp"
#include "platform/ui/widgets/inherited_widget.hpp"

namespace ui {

struct PrimaryScrollControllerArgs {
  KeyPtr key = {};
  // None: the subtree has no primary controller (PrimaryScrollController::none).
  std::shared_ptr<ScrollController> controller = {};
  // Whether vertical scroll views below take it by themselves.
  bool automaticallyInherit = true;
  WidgetPtr child = {};
};
class PrimaryScrollController : public InheritedWidgetWith<PrimaryScrollControllerArgs> {
 public:
  using InheritedWidgetWith::InheritedWidgetWith;
  // A scope in which no primary controller exists.
  static std::shared_ptr<const PrimaryScrollController> none(WidgetPtr child);
  bool updateShouldNotify(const InheritedWidget& old) const override;
  // The nearest primary controller (none when there is none or the nearest scope is `none`).
  static std::shared_ptr<ScrollController> maybeOf(BuildContext& context);
  // The same; a StateError when there is none.
  static std::shared_ptr<ScrollController> of(BuildContext& context);
  // Whether a scroll view along `axis` without a controller takes the primary one.
  static bool shouldInherit(BuildContext& context, Axis axis);
};

}  // namespace ui
