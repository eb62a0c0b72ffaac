#pragma once
#include "platform/viewkit/view.hpp"

namespace viewkit {

// Draws nothing and takes no space.
struct EmptyView : View<EmptyView> {
  ui::WidgetPtr build(const ViewContext& context) const;
};

}  // namespace viewkit
