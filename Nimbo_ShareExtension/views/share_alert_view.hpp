#pragma once

#include "Nimbo_ShareExtension/controller/share_alert.hpp"
#include "platform/viewkit/view.hpp"

namespace share {

// An alert as the platform draws one: the screen dimmed, a 270 pt panel with the title (and the
// message) over a row of its actions.
struct ShareAlertView : viewkit::View<ShareAlertView> {
  ShareAlert alert;
  viewkit::AnyView body(const viewkit::EnvironmentValues& environment) const;
};

}  // namespace share
