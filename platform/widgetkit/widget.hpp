#pragma once
// A widget kind as the system sees it, and the bundle that lists an extension's widgets. Both
// decide on the running system's version each time the system asks.
#include <memory>
#include <string>
#include <vector>

#include "platform/viewkit/operating_system_version.hpp"
#include "platform/widgetkit/widget_configuration.hpp"

namespace widgetkit {

class Widget {
 public:
  virtual ~Widget() = default;
  virtual std::string kind() const = 0;
  virtual WidgetConfiguration body(const viewkit::OperatingSystemVersion& os) const = 0;
};

class WidgetBundle {
 public:
  virtual ~WidgetBundle() = default;
  // The widgets offered on `os`, in the order the gallery lists them.
  virtual std::vector<std::shared_ptr<const Widget>> body(
      const viewkit::OperatingSystemVersion& os) const = 0;
};

// The widget of `kind` among those the bundle offers on `os`; null when it offers none.
std::shared_ptr<const Widget> widgetOfKind(const WidgetBundle& bundle, std::string_view kind,
                                           const viewkit::OperatingSystemVersion& os);

// The extension's entry: hands the bundle to the system (whoever hosts the extension reads it
// with registeredWidgetBundle()) and answers 0.
int widgetBundleMain(std::shared_ptr<const WidgetBundle> bundle);
template <class B>
int widgetBundleMain() {
  return widgetBundleMain(std::make_shared<const B>());
}
// The bundle the last entry handed over; null before that.
std::shared_ptr<const WidgetBundle> registeredWidgetBundle();

}  // namespace widgetkit
