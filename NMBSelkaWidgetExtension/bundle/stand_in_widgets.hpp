#pragma once
// Value stand-ins for the widgets whose own code is still to come: the daily movie and the five
// hot-rank, hitmap and podcast widgets. Each has its real kind, gallery texts, families and
// margin setting, so the bundle and the system see them as they will be. Their provider fetches
// the widget's API path (when it has one) and keeps only the payload's grant dialog; their view
// is a plain card with the widget's name, inside the grant-dialog container. The real widgets
// replace these one by one.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "NMBSelkaWidgetExtension/grant/nmb_grant_dialog.hpp"
#include "platform/runtime/clock.hpp"
#include "platform/widgetkit/widget.hpp"

namespace selka {

// The entry of a stand-in widget: when it starts, and the payload's grant dialog, if any.
struct StandInEntry {
  runtime::Instant date = {};
  std::optional<NMBGrantDialog> dialog = {};
  bool isPlaceholder = false;
};

// What a stand-in widget is made of.
struct StandInDetails {
  enum class Reload { hourly, everyTwoHours, never };
  std::string kind = {};
  std::string displayName = {};
  std::string description = {};
  std::vector<widgetkit::WidgetFamily> families = {};
  // The API path whose payload the widget reads; empty for widgets that read no API.
  std::string apiPath = {};
  Reload reload = Reload::hourly;
  bool disablesContentMargins = true;
};

// The configuration of a stand-in widget on `os`.
widgetkit::WidgetConfiguration standInConfiguration(StandInDetails details);

class NMBSelkaWidget final : public widgetkit::Widget {
 public:
  explicit NMBSelkaWidget(std::string kind = "NMBSelkaWidget") : kind_(std::move(kind)) {}
  std::string kind() const override { return kind_; }
  widgetkit::WidgetConfiguration body(const viewkit::OperatingSystemVersion& os) const override;

 private:
  std::string kind_;
};

class SubjectCollectionWidget final : public widgetkit::Widget {
 public:
  explicit SubjectCollectionWidget(std::string kind = "SubjectCollectionWidget")
      : kind_(std::move(kind)) {}
  std::string kind() const override { return kind_; }
  widgetkit::WidgetConfiguration body(const viewkit::OperatingSystemVersion& os) const override;

 private:
  std::string kind_;
};

}  // namespace selka
