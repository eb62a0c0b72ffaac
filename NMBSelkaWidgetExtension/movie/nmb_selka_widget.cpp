/*
 * Declares the widget to the system by tying its kind, the timeline provider and the view for each
 * entry into one static configuration, with margins adjusted by a shared helper.
 */
#include "NMBSelkaWidgetExtension/movie/nmb_selka_widget.hpp"

#include <vector>

#include "NMBSelkaWidgetExtension/movie/nmb_selka_widget_entry_view.hpp"
#include "NMBSelkaWidgetExtension/movie/provider.hpp"
#include "NMBSelkaWidgetExtension/views/widget_configuration_margins.hpp"
#include "platform/widgetkit/widget_configuration.hpp"

namespace selka {

widgetkit::WidgetConfiguration NMBSelkaWidget::body(
    const viewkit::OperatingSystemVersion& os) const {
  using widgetkit::WidgetFamily;
  std::vector<WidgetFamily> families{WidgetFamily::systemMedium, WidgetFamily::systemLarge};
  // The accessory families exist only from iOS 16 on, so the lock-screen size is offered behind
  // this check.
  if (os.isAtLeast(16)) families.push_back(WidgetFamily::accessoryRectangular);
  return disableContentMarginsIfAvailable(
      widgetkit::StaticConfiguration(
          kind_, movie::Provider(),
          [](const movie::SimpleEntry& entry) { return movie::NMBSelkaWidgetEntryView(entry); })
          .configurationDisplayName("电影日历")
          .description("每日电影推荐")
          .supportedFamilies(std::move(families)));
}

}  // namespace selka
