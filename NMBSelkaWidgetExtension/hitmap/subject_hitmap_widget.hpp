#pragma once

#include <string>

#include "platform/widgetkit/widget.hpp"

namespace selka {

// The lock-screen hitmap of the days of this month on which the user marked something.
class SubjectHitmapWidget final : public widgetkit::Widget {
 public:
  static constexpr const char* kKind = "SubjectHitmapWidget";

  std::string kind() const override { return kKind; }
  widgetkit::WidgetConfiguration body(const viewkit::OperatingSystemVersion& os) const override;
};

}  // namespace selka
