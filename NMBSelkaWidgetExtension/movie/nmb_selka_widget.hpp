#pragma once

#include <string>
#include <utility>

#include "platform/widgetkit/widget.hpp"

namespace selka {

// The daily-movie widget: one film a day with its comment, rating and the lunar date, in the
// medium and large sizes and, from iOS 16 on, on the lock screen.
class NMBSelkaWidget final : public widgetkit::Widget {
 public:
  explicit NMBSelkaWidget(std::string kind = "NMBSelkaWidget") : kind_(std::move(kind)) {}
  std::string kind() const override { return kind_; }
  widgetkit::WidgetConfiguration body(const viewkit::OperatingSystemVersion& os) const override;

 private:
  std::string kind_;
};

}  // namespace selka
