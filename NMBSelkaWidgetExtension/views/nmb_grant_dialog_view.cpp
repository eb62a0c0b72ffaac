/*
 * Draws the grant dialog in the form that suits the widget family. NMBGrantDialogView reads the
 * family from the environment and hands its dialog to one of four views. The three home-screen
 * views share homeBody and differ only in the HomeLayout they pass, while the lock-screen view
 * builds its own stack. Nothing here keeps state between renders.
 */
#include "NMBSelkaWidgetExtension/views/nmb_grant_dialog_view.hpp"

#include <limits>

#include "NMBSelkaWidgetExtension/web_image/nmb_web_image.hpp"
#include "platform/viewkit/color.hpp"
#include "platform/viewkit/empty_view.hpp"
#include "platform/viewkit/geometry_reader.hpp"
#include "platform/viewkit/image.hpp"
#include "platform/viewkit/stacks.hpp"
#include "platform/viewkit/text.hpp"
#include "platform/widgetkit/widget_family.hpp"

namespace selka {
namespace {

using namespace viewkit;

// The sizes of one home-screen layout, in points.
struct HomeLayout {
  // True sets the icon beside the text column, false sets it below. The column comes first in
  // both.
  bool horizontal;
  double titleSize;
  double subtitleSize;
  double iconSide;
  double buttonHeight;
  double buttonFontSize;
  double buttonSidePadding;
  double buttonCornerRadius;
};

// Values follow the field order of HomeLayout, so a field added in the middle shifts them all.
// kLarge differs from kMedium only in its direction.
constexpr HomeLayout kSmall{false, 13, 10, 60, 24, 11, 8, 6};
constexpr HomeLayout kMedium{true, 19, 13, 90, 34, 15, 15, 9};
constexpr HomeLayout kLarge{false, 19, 13, 90, 34, 15, 15, 9};
// Separates the text column from the icon. The lines inside the column use the stack's default
// spacing instead.
constexpr double kStackSpacing = 20;
// As a maximum width or height, infinity lets a frame grow to all the space it is offered.
constexpr double kFill = std::numeric_limits<double>::infinity();
constexpr double kIconCornerRadius = 6;

const ui::Color kWhite(0xFFFFFFFF);

// The action "button": the dialog's action text on a translucent rounded plate. It acts on no
// tap of its own (its action is empty): a tap anywhere opens the widget's URL, which the entry
// view set to the dialog's link. So it is drawn as its plain label, which is all a plain-style
// button with an empty action shows.
AnyView actionButton(const NMBGrantDialog& dialog, const HomeLayout& layout) {
  // The order of the modifiers shapes the plate: padding and height come before the background, so
  // the colour covers them, and the clip comes last to round the coloured area. With kSmall the
  // plate is 24 points high and reaches 8 points past the text on each side.
  return Text(dialog.action)
      .foregroundColor(kWhite)
      .font(Font::system(layout.buttonFontSize, Font::Weight::medium))
      .padding(Edges::horizontal(), layout.buttonSidePadding)
      .frame({.height = layout.buttonHeight})
      .background(Color(kWhite.withOpacity(0.2)))
      .clipShape(ClipShape::roundedRectangle(layout.buttonCornerRadius));
}

AnyView dialogIcon(const NMBGrantDialog& dialog, double side) {
  NMBWebImage icon = NMBWebImage(dialog.icon)
                         .resizable({}, ResizingMode::stretch)
                         .drawnAt({side, side}, imagekit::BoxFit::fill);
  // Configurations run in the order they were added, so this one gets an image that is already
  // resizable. It keeps the picture's proportions, and whatever then overhangs the square frame is
  // cut off by the clipping below.
  icon.configurations.push_back([](viewkit::Image image) { return image.scaledToFill(); });
  return icon.frame({.width = side, .height = side})
      .clipShape(ClipShape::roundedRectangle(kIconCornerRadius))
      .clipped();
}

AnyView homeBody(const NMBGrantDialog& dialog, const HomeLayout& layout) {
  AnyView column =
      VStack(HorizontalAlignment::center, std::nullopt,
             ViewList{Text(dialog.title)
                          .foregroundColor(kWhite)
                          .font(Font::system(layout.titleSize, Font::Weight::medium)),
                      Text(dialog.subtitle)
                          .foregroundColor(kWhite.withOpacity(0.5))
                          .font(Font::system(layout.subtitleSize, Font::Weight::medium)),
                      actionButton(dialog, layout)});
  AnyView icon = dialogIcon(dialog, layout.iconSide);
  // Both branches are wrapped in AnyView because the two stacks are different types and a
  // conditional expression needs a common one.
  AnyView stack =
      layout.horizontal
          ? AnyView(HStack(VerticalAlignment::center, kStackSpacing, ViewList{column, icon}))
          : AnyView(VStack(HorizontalAlignment::center, kStackSpacing, ViewList{column, icon}));
  // Fills the widget, the stack centred in it.
  return stack.frame({.maxWidth = kFill, .maxHeight = kFill});
}

}  // namespace

AnyView NMBGrantDialogView::body(const EnvironmentValues& environment) const {
  using widgetkit::WidgetFamily;
  switch (environment.get<widgetkit::WidgetFamilyKey>()) {
    case WidgetFamily::systemSmall:
      return NMBGrantDialogSmallView(dialog);
    case WidgetFamily::systemMedium:
      return NMBGrantDialogMediumView(dialog);
    // Extra large has no sizes of its own and takes those of kLarge.
    case WidgetFamily::systemLarge:
    case WidgetFamily::systemExtraLarge:
      return NMBGrantDialogLargeView(dialog);
    case WidgetFamily::accessoryRectangular:
      // The same version test as in the container's typeFor, so the two must change together.
      // There, a rectangular widget below 16 is treated as a mask, and here it falls through to
      // the empty view.
      if (environment.operatingSystemVersion.isAtLeast(16)) {
        return NMBGrantDialogAccessoryRectangularView(dialog);
      }
      break;
    default:
      break;
  }
  // A family without a layout gets no dialog text or icon, so under the container's mask only the
  // blurred, darkened content shows.
  return EmptyView();
}

AnyView NMBGrantDialogSmallView::body(const EnvironmentValues&) const {
  return homeBody(dialog, kSmall);
}

AnyView NMBGrantDialogMediumView::body(const EnvironmentValues&) const {
  return homeBody(dialog, kMedium);
}

AnyView NMBGrantDialogLargeView::body(const EnvironmentValues&) const {
  return homeBody(dialog, kLarge);
}

AnyView NMBGrantDialogAccessoryRectangularView::body(const EnvironmentValues&) const {
  // Shows only a bundled logo and the tip: no downloaded icon, title or action. The tip's frame
  // takes the full width with leading alignment, so a short tip stays at the leading edge, and a
  // long one is held to two lines.
  return VStack(HorizontalAlignment::leading, std::nullopt,
                ViewList{HStack(ViewList{Image::named("ic_widgets_logo")}).padding(Edges::top(), 1),
                         Text(dialog.lockScreenTip())
                             .frame({.maxWidth = kFill, .alignment = Alignment::leading()})
                             .font(Font::system(12, Font::Weight::regular))
                             .lineSpacing(2.5)
                             .lineLimit(2)});
}

}  // namespace selka
