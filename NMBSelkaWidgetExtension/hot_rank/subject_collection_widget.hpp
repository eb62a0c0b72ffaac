#pragma once

#include <optional>
#include <string>
#include <utility>

#include "NMBSelkaWidgetExtension/hot_rank/subject_collection_entry.hpp"
#include "platform/foundation/url.hpp"
#include "platform/viewkit/view.hpp"
#include "platform/widgetkit/widget.hpp"

namespace selka {

// The real-time hot rank of books, films and music: small, medium and large on the home screen,
// and from iOS 16 on the lock screen's rectangular family.
class SubjectCollectionWidget final : public widgetkit::Widget {
 public:
  explicit SubjectCollectionWidget(std::string kind = "SubjectCollectionWidget")
      : kind_(std::move(kind)) {}
  std::string kind() const override { return kind_; }
  widgetkit::WidgetConfiguration body(const viewkit::OperatingSystemVersion& os) const override;

 private:
  std::string kind_;
};

// The tap link of the whole widget: the grant dialog's link when there is a dialog, else the
// list's link, with the source query item; none when the link cannot take it.
std::optional<foundation::URL> subjectCollectionWidgetURL(
    const NMBSubjectCollectionItemArray& collection);

// The family's face in the grant-dialog container, redacted for a placeholder, with the tap link.
struct SubjectCollectionWidgetEntryView : viewkit::View<SubjectCollectionWidgetEntryView> {
  SubjectCollectionEntry entry;

  explicit SubjectCollectionWidgetEntryView(SubjectCollectionEntry e) : entry(std::move(e)) {}
  viewkit::AnyView body(const viewkit::EnvironmentValues& environment) const;
};

}  // namespace selka
