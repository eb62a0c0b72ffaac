#include "NMBSelkaWidgetExtension/views/nmb_grant_dialog_view.hpp"

#include "NMBSelkaWidgetExtension/web_image/nmb_web_image.hpp"
#include "platform/viewkit/views.hpp"
#include "platform/widgetkit/widget_family.hpp"

namespace selka {
namespace {

using namespace viewkit;

// The sizes of one home-screen layout, in points.
struct HomeLayout {
  bool horizontal;
  double titleSize;
  double subtitleSize;
  double iconSide;
  double buttonHeight;
  double buttonFontSize;
  double buttonSidePadding;
  double buttonCornerRadius;
};

constexpr HomeLayout kSmall{false, 13, 10, 60, 24, 11, 8, 6};
constexpr HomeLayout kMedium{true, 19, 13, 90, 34, 15, 15, 9};
constexpr HomeLayout kLarge{false, 19, 13, 90, 34, 15, 15, 9};
constexpr double kStackSpacing = 20;
constexpr double kIconCornerRadius = 6;

const ui::Color kWhite(0xFFFFFFFF);

AnyView actionButton(const NMBGrantDialog& dialog, const HomeLayout& layout) {
  // The tap opens the widget's URL; the button itself does nothing.
  return Button([] {},
                Text(dialog.action)
                    .foregroundColor(kWhite)
                    .font(Font::system(layout.buttonFontSize, Font::Weight::medium))
                    .padding(Edges::horizontal(), layout.buttonSidePadding)
                    .frame({.height = layout.buttonHeight}))
      .buttonStyle(ButtonStyle::plain)
      .background(Color(kWhite.withOpacity(0.2)))
      .clipShape(ClipShape::roundedRectangle(layout.buttonCornerRadius));
}

AnyView homeBody(const NMBGrantDialog& dialog, const HomeLayout& layout) {
  AnyView column = VStack(HorizontalAlignment::center, std::nullopt,
                          {Text(dialog.title)
                               .foregroundColor(kWhite)
                               .font(Font::system(layout.titleSize, Font::Weight::medium)),
                           Text(dialog.subtitle)
                               .foregroundColor(kWhite.withOpacity(0.5))
                               .font(Font::system(layout.subtitleSize, Font::Weight::medium)),
                           actionButton(dialog, layout)});
  AnyView icon = NMBWebImage(dialog.icon)
                     .resizable(EdgeInsets{}, ResizingMode::stretch)
                     .aspectRatio(ContentMode::fill)
                     .frame({.width = layout.iconSide, .height = layout.iconSide})
                     .clipShape(ClipShape::roundedRectangle(kIconCornerRadius))
                     .clipped();
  return GeometryReader([column, icon, horizontal = layout.horizontal](const GeometryProxy& proxy) {
    const auto size = proxy.size();
    AnyView stack = horizontal
                        ? AnyView(HStack(VerticalAlignment::center, kStackSpacing,
                                         {column, icon}))
                        : AnyView(VStack(HorizontalAlignment::center, kStackSpacing,
                                         {column, icon}));
    return stack.frame({.width = size.width, .height = size.height});
  });
}

}  // namespace

AnyView NMBGrantDialogView::body(const EnvironmentValues& environment) const {
  using widgetkit::WidgetFamily;
  switch (environment.get<widgetkit::WidgetFamilyKey>()) {
    case WidgetFamily::systemSmall:
      return NMBGrantDialogSmallView(dialog);
    case WidgetFamily::systemMedium:
      return NMBGrantDialogMediumView(dialog);
    case WidgetFamily::systemLarge:
    case WidgetFamily::systemExtraLarge:
      return NMBGrantDialogLargeView(dialog);
    case WidgetFamily::accessoryRectangular:
      if (environment.operatingSystemVersion.isAtLeast(16)) {
        return NMBGrantDialogAccessoryRectangularView(dialog);
      }
      break;
    default:
      break;
  }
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
  return VStack(HorizontalAlignment::leading, std::nullopt,
                {HStack(ViewList{Image("ic_widgets_logo")}).padding(Edges::top(), 1),
                 Text(dialog.lockScreenTip())
                     .frame({.maxWidth = kInfinity, .alignment = Alignment::leading})
                     .font(Font::system(12, Font::Weight::regular))
                     .lineSpacing(2.5)
                     .lineLimit(2)});
}

}  // namespace selka
