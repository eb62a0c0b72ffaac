#pragma once

#include <optional>
#include <utility>

#include "NMBSelkaWidgetExtension/grant/nmb_grant_dialog.hpp"
#include "platform/viewkit/view.hpp"

namespace selka {

namespace container_detail {
enum class Case { mask, accessoryRectangular, none };
struct Type {
  Case kind = Case::none;
  // Present for mask and accessoryRectangular.
  std::optional<NMBGrantDialog> dialog = {};
  friend bool operator==(const Type&, const Type&) = default;
};
Type typeFor(const std::optional<NMBGrantDialog>& dialog,
             const viewkit::EnvironmentValues& environment);
viewkit::AnyView containerBody(const viewkit::AnyView& content,
                               const std::optional<NMBGrantDialog>& dialog,
                               const viewkit::EnvironmentValues& environment);
}  // namespace container_detail

// The size in device pixels at which a widget of `widgetSize` points draws the content that a
// dialog covers (on every family but the lock-screen rectangle of iOS 16 and later): it
// overhangs each edge and is drawn offscreen at one pixel a point, to be blurred. Pictures
// loaded for covered content need no more.
ui::Size coveredContentPixels(ui::Size widgetSize);

// What every widget with a server payload puts between the widget and its content: the content
// alone without a dialog; with one, on the lock-screen rectangular family the dialog's lock-screen
// view in the content's place, elsewhere the content blurred and darkened under the dialog of the
// family. The background is always transparent. The container sets no link: the entry view sets
// the widget's URL to the dialog's link itself.
template <class Content = viewkit::AnyView>
struct NMBContainerView : viewkit::View<NMBContainerView<Content>> {
  struct Options {
    Content content;
    std::optional<NMBGrantDialog> dialog;
  };
  using Case = container_detail::Case;
  using Type = container_detail::Type;

  Options options;

  explicit NMBContainerView(Options o) : options(std::move(o)) {}

  // Decided anew at every render from the dialog and the environment's widget family.
  Type type(const viewkit::EnvironmentValues& environment) const {
    return container_detail::typeFor(options.dialog, environment);
  }
  viewkit::AnyView body(const viewkit::EnvironmentValues& environment) const {
    return container_detail::containerBody(viewkit::AnyView(options.content), options.dialog,
                                           environment);
  }
};

}  // namespace selka
