#pragma once

#include <optional>

#include "NMBSelkaWidgetExtension/hitmap/subject_hitmap_entry.hpp"
#include "platform/foundation/url.hpp"
#include "platform/viewkit/view.hpp"

namespace selka {

// The hitmap in the grant-dialog container, with the tap link: the dialog's link when there is
// a dialog, else the payload's own link unchanged, else none.
struct SubjectHitmapWidgetEntryView : viewkit::View<SubjectHitmapWidgetEntryView> {
  SubjectHitmapEntry entry;

  explicit SubjectHitmapWidgetEntryView(SubjectHitmapEntry e) : entry(std::move(e)) {}

  std::optional<foundation::URL> tapURL() const;
  viewkit::AnyView body(const viewkit::EnvironmentValues& environment) const;
};

}  // namespace selka
