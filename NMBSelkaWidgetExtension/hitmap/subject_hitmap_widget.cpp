/*
 * Declares the hitmap widget by joining the provider that makes its entries to the view that draws
 * each one.
 */
#include "NMBSelkaWidgetExtension/hitmap/subject_hitmap_widget.hpp"

#include "NMBSelkaWidgetExtension/hitmap/subject_hitmap_provider.hpp"
#include "NMBSelkaWidgetExtension/hitmap/subject_hitmap_widget_entry_view.hpp"
#include "NMBSelkaWidgetExtension/views/widget_configuration_margins.hpp"
#include "platform/widgetkit/widget_configuration.hpp"

namespace selka {

widgetkit::WidgetConfiguration SubjectHitmapWidget::body(
    const viewkit::OperatingSystemVersion&) const {
  // No description is set, so the configuration's description text stays empty, and the one family
  // listed is the only one supported.
  return disableContentMarginsIfAvailable(
      widgetkit::StaticConfiguration(
          kKind, SubjectHitmapProvider(),
          [](const SubjectHitmapEntry& entry) { return SubjectHitmapWidgetEntryView(entry); })
          .configurationDisplayName("书影音档案记录")
          .supportedFamilies({widgetkit::WidgetFamily::accessoryRectangular}));
}

}  // namespace selka
