#pragma once

#include "platform/viewkit/view.hpp"

namespace selka {

// Places a widget's background: from iOS 17 on as the widget's container background, on older
// systems (which have none) as an ordinary background centred behind the view. Decided by the
// environment's system version each time the view is built.
viewkit::AnyView widgetBackground(viewkit::AnyView view, viewkit::AnyView background);

}  // namespace selka
