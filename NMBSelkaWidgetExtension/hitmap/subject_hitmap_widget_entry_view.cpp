/*
 * Builds the face of one entry and the link a tap opens, both from the same shared payload.
 */
#include "NMBSelkaWidgetExtension/hitmap/subject_hitmap_widget_entry_view.hpp"

#include "NMBSelkaWidgetExtension/hitmap/subject_hitmap_accessory_rectangular_view.hpp"
#include "NMBSelkaWidgetExtension/views/nmb_container_view.hpp"

namespace selka {

std::optional<foundation::URL> SubjectHitmapWidgetEntryView::tapURL() const {
  // The dialog decides alone: the payload's own link is not tried once there is a dialog.
  if (shown->grantDialog) return shown->grantDialog->uri;
  return shown->uri;
}

viewkit::AnyView SubjectHitmapWidgetEntryView::body(const viewkit::EnvironmentValues&) const {
  return NMBContainerView<SubjectHitmapAccessoryRectangularView>(
             {.content = SubjectHitmapAccessoryRectangularView(shown),
              .dialog = shown->grantDialog})
      .widgetURL(tapURL());
}

}  // namespace selka
