#pragma once
// Cross-fades (or any transition) from the old child to a new one whenever the child changes
// identity (type or key): the old child animates out while the new one animates in.
#include <functional>
#include <optional>

#include "platform/runtime/clock.hpp"
#include "platform/ui/animation/animation.hpp"
#include "platform/ui/animation/curves.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"

namespace ui {

using AnimatedSwitcherTransitionBuilder = std::function<WidgetPtr(
    const WidgetPtr& child, const std::shared_ptr<Animation<double>>& animation)>;
using AnimatedSwitcherLayoutBuilder =
    std::function<WidgetPtr(const WidgetPtr& currentChild, const WidgetList& previousChildren)>;

struct AnimatedSwitcherArgs {
  KeyPtr key = {};
  WidgetPtr child = {};
  runtime::Duration duration = runtime::milliseconds(300);
  std::optional<runtime::Duration> reverseDuration = {};
  CurvePtr switchInCurve = {};                               // none: linear
  CurvePtr switchOutCurve = {};                              // none: linear
  AnimatedSwitcherTransitionBuilder transitionBuilder = {};  // none: a fade
  AnimatedSwitcherLayoutBuilder layoutBuilder = {};  // none: a centred stack, new child on top
};

class AnimatedSwitcher : public WidgetWith<StatefulWidget, AnimatedSwitcherArgs> {
 public:
  using WidgetWith::WidgetWith;
  std::unique_ptr<StateBase> createState() const override;
  static WidgetPtr defaultTransitionBuilder(const WidgetPtr& child,
                                            const std::shared_ptr<Animation<double>>& animation);
  static WidgetPtr defaultLayoutBuilder(const WidgetPtr& currentChild,
                                        const WidgetList& previousChildren);
};

}  // namespace ui
