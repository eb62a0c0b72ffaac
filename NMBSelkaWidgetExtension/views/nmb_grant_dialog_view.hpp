#pragma once

#include "NMBSelkaWidgetExtension/grant/nmb_grant_dialog.hpp"
#include "platform/viewkit/view.hpp"

namespace selka {

// The server-sent grant dialog inside a widget, one layout per widget family (the environment's):
// small, medium and large home-screen widgets (extra large shows the large one) and the
// lock-screen rectangular widget; any other family shows nothing. The button does nothing of its
// own: a tap opens the widget's URL, which the entry view sets to the dialog's link.
struct NMBGrantDialogView : viewkit::View<NMBGrantDialogView> {
  NMBGrantDialog dialog;

  explicit NMBGrantDialogView(NMBGrantDialog d) : dialog(std::move(d)) {}
  viewkit::AnyView body(const viewkit::EnvironmentValues& environment) const;
};

// The home-screen layouts: title, subtitle and the action button in a column, and the icon below
// it (small, large) or to its right (medium).
struct NMBGrantDialogSmallView : viewkit::View<NMBGrantDialogSmallView> {
  NMBGrantDialog dialog;
  explicit NMBGrantDialogSmallView(NMBGrantDialog d) : dialog(std::move(d)) {}
  viewkit::AnyView body(const viewkit::EnvironmentValues& environment) const;
};

struct NMBGrantDialogMediumView : viewkit::View<NMBGrantDialogMediumView> {
  NMBGrantDialog dialog;
  explicit NMBGrantDialogMediumView(NMBGrantDialog d) : dialog(std::move(d)) {}
  viewkit::AnyView body(const viewkit::EnvironmentValues& environment) const;
};

struct NMBGrantDialogLargeView : viewkit::View<NMBGrantDialogLargeView> {
  NMBGrantDialog dialog;
  explicit NMBGrantDialogLargeView(NMBGrantDialog d) : dialog(std::move(d)) {}
  viewkit::AnyView body(const viewkit::EnvironmentValues& environment) const;
};

// The lock-screen layout: the logo above the dialog's lock-screen tip (at most two lines).
struct NMBGrantDialogAccessoryRectangularView
    : viewkit::View<NMBGrantDialogAccessoryRectangularView> {
  NMBGrantDialog dialog;
  explicit NMBGrantDialogAccessoryRectangularView(NMBGrantDialog d) : dialog(std::move(d)) {}
  viewkit::AnyView body(const viewkit::EnvironmentValues& environment) const;
};

}  // namespace selka
