#pragma once

#include <memory>
#include <vector>

#include "platform/viewkit/operating_system_version.hpp"
#include "platform/widgetkit/widget.hpp"

namespace selka {

// The extension's widget bundle: the daily movie and the hot-rank list everywhere, the
// lock-screen hitmap from iOS 16 on, the podcast playlist and the two radio players from iOS 17
// on. Decided anew each time the system asks; holds nothing.
class HomeWidgetsBundle final : public widgetkit::WidgetBundle {
 public:
  std::vector<std::shared_ptr<const widgetkit::Widget>> body(
      const viewkit::OperatingSystemVersion& os) const override;
};

}  // namespace selka
