#pragma once

#include <memory>
#include <optional>

#include "NMBSelkaWidgetExtension/hitmap/subject_hitmap_entry.hpp"
#include "platform/foundation/url.hpp"
#include "platform/viewkit/view.hpp"

namespace selka {

// The hitmap in the grant-dialog container, with the tap link: the dialog's link when there is
// a dialog, else the payload's own link unchanged, else none.
struct SubjectHitmapWidgetEntryView : viewkit::View<SubjectHitmapWidgetEntryView> {
  // The entry's payload with only the days the face can show, shared by the views built from
  // it. Never null.
  std::shared_ptr<const SubjectHitmapResult> shown;

  explicit SubjectHitmapWidgetEntryView(const SubjectHitmapEntry& entry)
      : shown(std::make_shared<const SubjectHitmapResult>(entry.result.shownPart())) {}

  std::optional<foundation::URL> tapURL() const;
  viewkit::AnyView body(const viewkit::EnvironmentValues& environment) const;
};

}  // namespace selka
