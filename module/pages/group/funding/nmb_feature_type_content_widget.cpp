/*
 * Lays out a picture card at 16:9 with a caption and a button over its top edge. build loads the
 * picture and hands it to card, which stretches it over the whole box and puts topRow above it.
 * topRow pushes the caption to the left end and the button to the right. Nothing is kept between
 * builds: the look follows from args and the screen width alone.
 */
#include "module/pages/group/funding/nmb_feature_type_content_widget.hpp"

#include "module/pages/group/funding/funding_ui.hpp"
#include "module/services/image_loader.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/widgets/button/nmb_button.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/stack.hpp"

namespace app {

double NMBFeatureTypeContentWidget::cardWidth(ui::BuildContext& context) {
  // A screen 375 wide gives a card 351 wide, and 351 * 9 / 16 makes it about 197 high. cardHeight
  // and card each apply the 9 / 16 themselves, so a new ratio has to go into both.
  return funding_ui::screenWidth(context) - 24;
}

ui::WidgetPtr NMBFeatureTypeContentWidget::topRow(ui::BuildContext& /*context*/,
                                                  const std::string& caption) const {
  // The row lies on the picture, light or dark in either theme: its texts sit on dark pills.
  const ui::Color pill(0x80000000);
  ui::WidgetList children;
  if (!caption.empty()) {
    // Flexible lets a long caption shrink to the room the button leaves, instead of overflowing
    // the row.
    children.push_back(ui::make<ui::Flexible>(
        {.child = ui::make<ui::Container>({
             .padding = ui::EdgeInsets::symmetric(6, 2),
             .decoration =
                 ui::BoxDecoration{.color = pill, .borderRadius = ui::BorderRadius::circular(4)},
             .child = funding_ui::text(caption, NMBTextStyles::p5(ui::Color(0xFFFFFFFF)), 1),
         })}));
  } else {
    // Holds the left end when there is no caption. With spaceBetween a lone child sits at the
    // start, so without this box the button would move to the left.
    children.push_back(ui::make<ui::SizedBox>({}));
  }
  if (args.showButton) {
    children.push_back(ui::make<ui::SizedBox>({.width = 8}));
    // The enabled button is the darker one: alpha 0xB3 is about 70% against the 50% of the pill,
    // which the disabled button shares with the caption.
    children.push_back(ui::make<NMBButton>({
        .onPressed = args.onTap,
        .color = args.buttonEnabled ? ui::Color(0xB3000000) : pill,
        .disabledColor = pill,
        .textColor = ui::Color(0xFFFFFFFF),
        .disabledTextColor = ui::Color(0xFFFFFFFF),
        .height = 28,
        .minWidth = 74,
        .padding = ui::EdgeInsets::symmetric(10, 0),
        .shape = ui::RoundedRectangleBorder{.borderRadius = ui::BorderRadius::circular(6)},
        .isEnable = args.buttonEnabled,
        .child = funding_ui::text(args.buttonTitle, NMBTextStyles::h5(ui::Color(0xFFFFFFFF)), 1),
    }));
  }
  return ui::make<ui::Row>(
      {.mainAxisAlignment = ui::MainAxisAlignment::spaceBetween, .children = std::move(children)});
}

ui::WidgetPtr NMBFeatureTypeContentWidget::card(ui::BuildContext& context, ui::WidgetPtr content,
                                                const std::string& caption) const {
  const NMBColors& colors = NMBColors::current(context);
  const double width = cardWidth(context);
  // The clip cuts the picture to the rounded corners; the decoration alone would round only the
  // background behind it. The top row comes second in the stack, so it is painted over the picture
  // and gets taps first.
  return ui::make<ui::Container>({
      .decoration = ui::BoxDecoration{.color = colors.neutral9,
                                      .borderRadius = ui::BorderRadius::circular(12)},
      .width = width,
      .height = width * 9 / 16,
      .clipBehavior = ui::Clip::antiAlias,
      .child = ui::make<ui::Stack>(
          {.children =
               {
                   ui::Positioned::fill(std::move(content)),
                   ui::make<ui::Positioned>(
                       {.left = 8, .top = 8, .right = 8, .child = topRow(context, caption)}),
               }}),
  });
}

ui::WidgetPtr NMBFeatureTypeContentWidget::build(ui::BuildContext& context) const {
  const double ratio = ui::MediaQuery::devicePixelRatioOf(context);
  // Cover fills the card and crops a picture of another ratio, so no bare background shows at its
  // sides.
  auto image = ui::make<ui::Image>(
      {.image = ImageLoader::load(args.imageUrl.value_or(""), ratio), .fit = ui::BoxFit::cover});
  return card(context, std::move(image), args.caption);
}

}  // namespace app
