#pragma once
// TEMPORARY until the shared layout helpers land: the navigator's safe-area insets.
#include "module/main/app_globals.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/ui/widgets/media_query.hpp"

namespace app::pending {

inline ui::EdgeInsets padding() {
  ui::NavigatorState* navigator = navigatorKey()->currentState();
  if (!navigator) throw runtime::StateError("the module's navigator is not mounted");
  return ui::MediaQuery::of(navigator->context()).viewPadding;
}

inline double separatorThickness(ui::BuildContext& context) {
  return 1.0 / ui::MediaQuery::devicePixelRatioOf(context);
}

}  // namespace app::pending
