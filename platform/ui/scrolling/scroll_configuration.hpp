#pragma once
// How the Scrollables below behave unless they say otherwise: the physics they build on. A
// component that must shape its child's scrolling (pull-to-refresh) provides one around it.
#include <memory>

#include "platform/ui/scrolling/scroll_physics.hpp"
#include "platform/ui/widgets/inherited_widget.hpp"

namespace ui {

class ScrollBehavior {
 public:
  virtual ~ScrollBehavior() = default;
  // The physics a Scrollable's own physics are applied over.
  virtual ScrollPhysicsPtr getScrollPhysics(BuildContext&) const {
    return ScrollPhysics::platformDefault();
  }
  // Whether Scrollables below must make new positions after this behaviour replaced `old`.
  virtual bool shouldNotify(const ScrollBehavior& old) const { return &old != this; }
};

using ScrollBehaviorPtr = std::shared_ptr<const ScrollBehavior>;

struct ScrollConfigurationArgs {
  KeyPtr key = {};
  ScrollBehaviorPtr behavior = {};
  WidgetPtr child = {};
};
class ScrollConfiguration : public InheritedWidgetWith<ScrollConfigurationArgs> {
 public:
  using InheritedWidgetWith::InheritedWidgetWith;
  bool updateShouldNotify(const InheritedWidget& old) const override;
  // The nearest behaviour (the context depends on it), or the default one.
  static const ScrollBehavior& of(BuildContext& context);
};

}  // namespace ui
