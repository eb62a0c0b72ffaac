/*
 * Draws a topic name as a rounded green chip: a tinted icon, a gap that depends on how the name
 * begins, and the name on one line. Everything comes from the topic string and the context, so the
 * chip keeps no state between builds.
 */
#include "module/pages/history/gallery_topic_widget.hpp"

#include "module/services/image_loader.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/utils/utils.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {

ui::WidgetPtr GalleryTopicWidget::build(ui::BuildContext& context) const {
  const auto& colors = NMBColors::current(context);
  const double ratio = ui::MediaQuery::devicePixelRatioOf(context);
  // A title in book brackets brings its own room after the icon.
  const bool bracketed = topic.rfind("《", 0) == 0;
  ui::WidgetList children{ui::make<ui::Image>({
      .image = ImageLoader::loadLocalImage(kTopicIcon, ratio),
      .width = 16.0,
      .height = 16.0,
      .color = colors.greenBright,
      .colorBlendMode = ui::BlendMode::srcIn,
  })};
  // "《红楼梦》" starts right at the icon's edge, at 16, while "Films" starts at 21.
  if (!bracketed) children.push_back(ui::make<ui::SizedBox>({.width = 5.0}));
  // Flexible lets a long name shrink to the width that is left and end in an ellipsis, rather than
  // overflow the chip.
  children.push_back(ui::make<ui::Flexible>(
      {.child = ui::make<ui::Text>(oneLineText(topic), ui::TextArgs{
                                                           .style = NMBTextStyles::h5(colors.green),
                                                           .overflow = ui::TextOverflow::ellipsis,
                                                           .maxLines = 1,
                                                       })}));
  // The minimum main axis size keeps the tint around the content; by default a row would take the
  // full width offered.
  return ui::make<ui::Container>({
      .padding = ui::EdgeInsets::fromLTRB(4, 3, 8, 3),
      .decoration = ui::BoxDecoration{.color = colors.greenTint,
                                      .borderRadius = ui::BorderRadius::circular(12)},
      .child = ui::make<ui::Row>({.mainAxisSize = ui::MainAxisSize::min, .children = children}),
  });
}

}  // namespace app
