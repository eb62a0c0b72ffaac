#pragma once
// What a RefreshView tells the HeaderLocator and FooterLocator below it.
#include "platform/refresh/indicator.hpp"
#include "platform/ui/widgets/inherited_widget.hpp"

namespace refresh {

struct RefreshScopeArgs {
  ui::KeyPtr key = {};
  // Set when the view has a header at the locator.
  HeaderPtr header = {};
  IndicatorState headerState = {};
  // Set when the view has a footer at the locator.
  FooterPtr footer = {};
  IndicatorState footerState = {};
  // The room the footer holds in the content now (the trigger offset while a load runs).
  double heldExtent = 0;
  // How far the content is pulled past its end.
  double overscroll = 0;
  ui::WidgetPtr child = {};
};

class RefreshScope : public ui::InheritedWidgetWith<RefreshScopeArgs> {
 public:
  using InheritedWidgetWith::InheritedWidgetWith;
  bool updateShouldNotify(const ui::InheritedWidget& old) const override {
    auto& o = static_cast<const RefreshScope&>(old);
    return o.header != header || !(o.headerState == headerState) || o.footer != footer ||
           !(o.footerState == footerState) || o.heldExtent != heldExtent ||
           o.overscroll != overscroll;
  }
};

}  // namespace refresh
