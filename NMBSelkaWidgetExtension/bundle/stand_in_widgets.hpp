#pragma once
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
  enum class Reload { hourly, never };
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

  std::string kind() const override { return kind_; }
  widgetkit::WidgetConfiguration body(const viewkit::OperatingSystemVersion& os) const override;

 private:
  std::string kind_;
};

class SubjectHitmapWidget final : public widgetkit::Widget {
 public:
  explicit SubjectHitmapWidget(std::string kind = "SubjectHitmapWidget") : kind_(std::move(kind)) {}
  std::string kind() const override { return kind_; }
  widgetkit::WidgetConfiguration body(const viewkit::OperatingSystemVersion& os) const override;

 private:
  std::string kind_;
};

class PlaylistWidget final : public widgetkit::Widget {
 public:
  explicit PlaylistWidget(std::string kind = "PlaylistWidget") : kind_(std::move(kind)) {}
  std::string kind() const override { return kind_; }
  widgetkit::WidgetConfiguration body(const viewkit::OperatingSystemVersion& os) const override;

 private:
  std::string kind_;
};

class PlayerWidget final : public widgetkit::Widget {
 public:
  explicit PlayerWidget(std::string kind = "PlayerWidget", bool dodorMode = false)
      : isDodorMode(dodorMode), kind_(std::move(kind)) {}
  std::string kind() const override { return kind_; }
  widgetkit::WidgetConfiguration body(const viewkit::OperatingSystemVersion& os) const override;

  // The special edition's mascot and texts.
  bool isDodorMode;

 private:
  std::string kind_;
};

class PlayerKeloWidget final : public widgetkit::Widget {
 public:
  explicit PlayerKeloWidget(std::string kind = "PlayerKeloWidget", bool dodorMode = true)
      : isDodorMode(dodorMode), kind_(std::move(kind)) {}
  std::string kind() const override { return kind_; }
  widgetkit::WidgetConfiguration body(const viewkit::OperatingSystemVersion& os) const override;

  // The special edition's mascot and texts.
  bool isDodorMode;

 private:
  std::string kind_;
};

}  // namespace selka
