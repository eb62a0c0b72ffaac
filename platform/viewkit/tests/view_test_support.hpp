#pragma once
// Lays views out in a widget tester: a view is offered a proposal and its parts are found by
// the tags they were given.
#include <string>

#include "platform/ui/testing/finders.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/viewkit/view.hpp"

namespace viewkit::testing {

// The view inside a keyed subtree, so find(tag) answers its box.
AnyView tagged(AnyView view, std::string tag);
inline ui::testing::Finder find(const std::string& tag) {
  return ui::testing::find::byKey(ui::valueKey(tag.c_str()));
}

inline std::uint32_t alphaOf(std::uint32_t argb) { return argb >> 24; }

// Shows the view offered `proposal` (placed at the top-left corner of the screen).
void showView(ui::testing::WidgetTester& tester, const AnyView& view, ui::Size proposal,
              EnvironmentValues environment = {});

}  // namespace viewkit::testing
