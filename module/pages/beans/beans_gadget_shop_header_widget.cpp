/*
 * Draws the title row of the gadget detail sheet with its optional send button, and a hairline
 * below it. It keeps no state: the caller decides whether the button shows and what a press does,
 * and passes the colour behind the header so that text can be checked against it. Title and button
 * caption are checked separately, because they lie on different grounds.
 */
#include "module/pages/beans/beans_gadget_shop_header_widget.hpp"

#include "module/services/image_loader.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/utils/ui/readable_color.hpp"
#include "module/utils/utils.hpp"
#include "module/widgets/button/nmb_button.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {

// Three things are settled before the tree is put together: the two text colours, the pixel ratio
// for the icon, and the button, which may be absent.
ui::WidgetPtr BeansGadgetShopHeaderWidget::build(ui::BuildContext& context) const {
  const ui::Color white(0xFFFFFFFF);
  // Translucent black, so the button appears as a darker shade of whatever gadget colour lies
  // behind it.
  const ui::Color buttonFill = ui::Color(0xFF000000).withOpacity(0.25);
  const ui::Color title = backdrop ? readableOn(white, *backdrop) : white;
  // The caption is judged on the fill blended over the backdrop. On a white backdrop a quarter of
  // black leaves about 191 of 255 per channel, a darker ground than the title has, so the two
  // colours can differ. Without a backdrop there is nothing to measure and both stay white.
  const ui::Color caption =
      backdrop ? readableOn(white, ui::Color::alphaBlend(buttonFill, *backdrop)) : white;
  // devicePixelRatioOf() is asked only when a media query is there; a tree without one gets a
  // ratio of 1.
  const double ratio =
      ui::MediaQuery::maybeOf(context) ? ui::MediaQuery::devicePixelRatioOf(context) : 1.0;
  // Stays null when the gadget can't be given. The 28-high box below is still laid out around the
  // missing child, so the header keeps its height and the title its place.
  ui::WidgetPtr sendButton;
  if (showSendButton) {
    // Icon and text share the caption colour, so they change together when white doesn't read. The
    // press goes straight to onSend; a caller whose state may be gone by then has to guard the
    // callback itself.
    sendButton =
        ui::
            make<NMBButton>(
                {
                    .onPressed = onSend,
                    .color = buttonFill,
                    .shape = ui::RoundedRectangleBorder{ui::BorderRadius::circular(6)},
                    .child =
                        ui::make<ui::Row>(
                            {
                                .mainAxisSize = ui::MainAxisSize::min,
                                .children =
                                    {
                                        ui::make<ui::Padding>(
                                            {
                                                .padding = ui::EdgeInsets{8, 0, 0, 0},
                                                .child =
                                                    ui::make<
                                                        ui::Image>({.image =
                                                                        ImageLoader::loadLocalImage(
                                                                            "ic_gift_s", ratio),
                                                                    .width = 16,
                                                                    .height = 16,
                                                                    .color = caption}),
                                            }),
                                        ui::make<ui::Padding>(
                                            {
                                                .padding = ui::EdgeInsets{4, 0, 8, 0},
                                                .child =
                                                    ui::make<
                                                        ui::Text>("赠送友邻", ui::TextArgs{.style =
                                                                                               NMBTextStyles::h5(
                                                                                                   caption)}),
                                            }),
                                    },
                            }),
                });
  }
  // With a title no taller than the button, the parts add up to 15 + 28 + 15 + 0.5, or 58.5. The
  // line sits centred in a slot 0.5 high, so its thickness may vary with the screen without moving
  // what follows, and it can't grow beyond the slot.
  return ui::make<ui::Padding>(
      {
          .padding = ui::EdgeInsets::symmetric(15),
          .child =
              ui::make<ui::Column>(
                  {
                      .mainAxisSize = ui::MainAxisSize::min,
                      .children =
                          {
                              ui::make<ui::SizedBox>({.height = 15}),
                              ui::make<ui::Row>(
                                  {
                                      .mainAxisAlignment = ui::MainAxisAlignment::spaceBetween,
                                      .children =
                                          {
                                              ui::make<ui::Text>(
                                                  "我的背包", ui::TextArgs{.style =
                                                                               NMBTextStyles::h4(
                                                                                   title)}),
                                              ui::make<ui::SizedBox>(
                                                  {.height = 28, .child = sendButton}),
                                          },
                                  }),
                              ui::make<ui::SizedBox>({.height = 15}),
                              ui::make<ui::SizedBox>({
                                  .height = 0.5,
                                  .child = ui::make<ui::Center>(
                                      {.child = ui::make<ui::Container>({
                                           .color = white.withOpacity(0.3),
                                           .height = Utils::separatorThickness(context),
                                       })}),
                              }),
                          },
                  }),
      });
}

}  // namespace app
