#pragma once
// A scroll view: its content laid out along the axis without limit, shown through the space the
// scroll view is offered (which it fills), and scrolled by drags. Indicators are drawn while
// the content is larger than the view and showsIndicators is set.
#include "platform/viewkit/view.hpp"

namespace viewkit {

enum class Axis { vertical, horizontal };

struct ScrollView : View<ScrollView> {
  Axis axis = Axis::vertical;
  bool showsIndicators = true;
  AnyView content;

  explicit ScrollView(AnyView child) : content(std::move(child)) {}
  ScrollView(Axis a, bool indicators, AnyView child)
      : axis(a), showsIndicators(indicators), content(std::move(child)) {}

  ui::WidgetPtr build(const ViewContext& context) const;
};

}  // namespace viewkit
