/*
 * Turns a status record into a history row in two steps. statusCellFields flattens the record into
 * plain strings, flags and a card, settling which of several image sources and cards is used;
 * build then lays out those fields and never looks at the record. The two meet in isReshared,
 * which sends the images either into a tinted box or straight into the main column, and in
 * isVideo, which puts a play badge on the thumbnail. A tap anywhere on the finished row hands the
 * uri to onPressedBrowsingHistoryItem.
 */
#include "module/pages/history/browsing_history_status_cell.hpp"

#include "module/pages/history/browsing_history_utils.hpp"
#include "module/pages/history/gallery_topic_widget.hpp"
#include "module/pages/history/status_card_widget.hpp"
#include "module/services/image_loader.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/utils/utils.hpp"
#include "module/widgets/splash/nmb_splash_control_widget.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/stack.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {

namespace {

// Prefers the normal size and falls back to the large one. An image with neither gives an empty
// string rather than being dropped.
std::string urlOf(const NMBSizeImage& image) {
  if (image.normal) return image.normal->url;
  if (image.large) return image.large->url;
  return "";
}

// Keeps one entry per image, in order, so the result is as long as the list even when some urls
// are empty; an absent list gives an empty result.
std::vector<std::string> urlsOf(const std::optional<std::vector<NMBSizeImage>>& images) {
  std::vector<std::string> urls;
  if (!images) return urls;
  for (const auto& image : *images) urls.push_back(urlOf(image));
  return urls;
}

// An absent list and an empty one count the same, so an empty list does not stop statusCellFields
// from trying its next image source.
bool hasImages(const std::optional<std::vector<NMBSizeImage>>& images) {
  return images && !images->empty();
}

ui::WidgetPtr statusGap(double width, double height) {
  return ui::make<ui::SizedBox>({.width = width, .height = height});
}

}  // namespace

// The result holds copies only. The reshared pointer points into the caller's status and is not
// kept after the return.
StatusItemFields statusCellFields(const NMBStatus& status) {
  StatusItemFields f;
  const NMBStatus* reshared = status.reshared_status ? &*status.reshared_status : nullptr;
  // The first source that has something wins: own images, then the reshared status's images, then
  // the cover of the status's own video. With no own images, two reshared ones and a video cover,
  // imageUrls gets the two reshared urls and isVideo stays false.
  if (hasImages(status.images)) {
    f.imageUrls = urlsOf(status.images);
  } else if (reshared && hasImages(reshared->images)) {
    f.imageUrls = urlsOf(reshared->images);
  } else if (status.video_info && status.video_info->cover_url) {
    // This is the one place that sets isVideo, so a video row has exactly one url, its cover.
    f.imageUrls = {*status.video_info->cover_url};
    f.isVideo = true;
  }
  if (reshared) {
    f.resharedText = (reshared->author ? reshared->author->name : std::string()) +
                     reshared->activity + reshared->text;
  }
  f.userLine = status.author ? status.author->name : std::string();
  // A topic replaces the activity: author "Ann" with activity "says" gives "Ann says", but with a
  // topic the line is "Ann 参与话题" and the activity is not shown.
  f.userLine += status.topic ? std::string(" 参与话题") : " " + status.activity;
  f.text = status.text;
  f.uri = status.uri.value_or("");
  f.avatar = status.author ? status.author->avatar.value_or("") : std::string();
  f.topicName = status.topic ? status.topic->name.value_or("") : std::string();
  // The status's own card wins; the reshared card is a fallback, and with neither the field stays
  // empty and build draws no card.
  f.card = status.card ? status.card : (reshared ? reshared->card : std::nullopt);
  // Set by the presence of a reshared status, not by its text, so one with empty text still gets
  // its box.
  f.isReshared = reshared != nullptr;
  return f;
}

ui::WidgetPtr BrowsingHistoryStatusItemCell::build(ui::BuildContext& context) const {
  const auto& colors = NMBColors::current(context);
  const StatusItemFields& f = fields;

  // Captures by reference, which holds because it is called only while build runs. The two call
  // sites sit in opposite branches, so a build makes the thumbnails at most once.
  auto images = [&]() -> ui::WidgetPtr {
    // The smaller side lets a full row fit a 320 wide screen: 4 * 60 plus 3 gaps of 5 is 255,
    // within the 270 that remain inside the reshared box after paddings of 15 and 10 on both
    // sides.
    const double side = ui::MediaQuery::of(context).size.width > 320 ? 70 : 60;
    ui::WidgetList thumbs;
    const std::size_t count = std::min(f.imageUrls.size(), kMaxImages);
    for (std::size_t i = 0; i < count; ++i) {
      // The gap goes before each thumbnail but the first, so four thumbnails have three gaps and
      // none trails.
      if (i > 0) thumbs.push_back(statusGap(5, 0));
      ui::WidgetPtr thumb = Utils::buildRoundImage(context, f.imageUrls[i], side, side);
      // Lays a play badge over the centre of the cover. A radius of 10 on a 20 by 20 box makes it
      // a circle, its black is about 70% opaque (alpha 0xB3), and srcIn paints the icon's shape
      // white whatever its own colours are.
      if (f.isVideo) {
        thumb =
            ui::
                make<ui::Stack>(
                    {
                        .alignment = ui::Alignment::center(),
                        .children =
                            {
                                thumb,
                                ui::make<ui::Container>(
                                    {
                                        .alignment = ui::Alignment::center(),
                                        .decoration =
                                            ui::BoxDecoration{
                                                .color = ui::Color(0xB3000000),
                                                .borderRadius = ui::BorderRadius::circular(10)},
                                        .width = 20.0,
                                        .height = 20.0,
                                        .child =
                                            ui::make<ui::Image>({
                                                .image =
                                                    ImageLoader::loadLocalImage(kPlayIcon, 1.0),
                                                .width = 12.0,
                                                .height = 12.0,
                                                .color = ui::Color(0xFFFFFFFF),
                                                .colorBlendMode = ui::BlendMode::srcIn,
                                            }),
                                    }),
                            },
                    });
      }
      thumbs.push_back(thumb);
    }
    return ui::make<ui::Row>({.children = std::move(thumbs)});
  };

  ui::WidgetList column;
  if (!f.text.empty()) {
    column.push_back(ui::make<ui::Text>(f.text, ui::TextArgs{
                                                    .style = NMBTextStyles::p5(colors.neutral4),
                                                    .overflow = ui::TextOverflow::ellipsis,
                                                    .maxLines = 3,
                                                }));
  }
  if (f.card) {
    // The gap separates the card from the text, so a card without text starts at the top of the
    // row.
    if (!f.text.empty()) column.push_back(statusGap(0, 10));
    // The reshared box further down is filled with neutral8, so a card shown above such a box
    // takes neutral9 to differ from it.
    column.push_back(
        ui::make<StatusCardWidget>(*f.card, f.isReshared ? colors.neutral9 : colors.neutral8));
  }
  // A reshared status puts its text and the thumbnails in the box; the topic chip belongs to the
  // other branch and is not drawn here.
  if (f.isReshared) {
    ui::WidgetList box;
    if (!f.resharedText.empty()) {
      box.push_back(
          ui::make<ui::Text>(f.resharedText, ui::TextArgs{
                                                 .style = NMBTextStyles::p5(colors.neutral4),
                                                 .overflow = ui::TextOverflow::ellipsis,
                                                 .maxLines = 3,
                                             }));
    }
    if (!f.imageUrls.empty()) {
      box.push_back(statusGap(0, 10));
      box.push_back(images());
    }
    column.push_back(statusGap(0, 10));
    column.push_back(ui::make<ui::Container>({
        .padding = ui::EdgeInsets::all(10),
        .decoration = ui::BoxDecoration{.color = colors.neutral8,
                                        .borderRadius = ui::BorderRadius::circular(6)},
        .child = ui::make<ui::Column>(
            {.crossAxisAlignment = ui::CrossAxisAlignment::start, .children = std::move(box)}),
    }));
  } else {
    if (!f.imageUrls.empty()) {
      column.push_back(statusGap(0, 10));
      column.push_back(images());
    }
    if (!f.topicName.empty()) {
      column.push_back(statusGap(0, 4));
      column.push_back(ui::make<GalleryTopicWidget>(f.topicName));
    }
  }
  // The poster's line is added in every case, so the column is never empty, even for a status with
  // no text, card or images.
  column.push_back(statusGap(0, 4));
  // The avatar and gap take 21 of the width; Flexible holds the text to what is left, so a long
  // name ends in an ellipsis instead of running past the row.
  column.push_back(ui::make<ui::Row>({
      .children =
          {
              Utils::buildRoundImage(context, f.avatar, 16, 16, {.isCircle = true}),
              statusGap(5, 0),
              ui::make<ui::Flexible>({.child = ui::make<ui::Text>(
                                          oneLineText(f.userLine),
                                          ui::TextArgs{
                                              .style = NMBTextStyles::p6(colors.neutral5),
                                              .overflow = ui::TextOverflow::ellipsis,
                                              .maxLines = 1,
                                          })}),
          },
  }));
  // The tap handler runs after build has returned, so it owns a copy of the uri instead of
  // referring to this widget's fields. The uri is parsed at the tap, so a text that is no URI
  // throws there and not while the row is built.
  const std::string uri = f.uri;
  return ui::make<NMBSplashControlWidget>({
      .onPressed = [uri] { onPressedBrowsingHistoryItem(uri); },
      .child = ui::make<ui::Padding>({
          .padding = ui::EdgeInsets::all(15),
          .child = ui::make<ui::Column>(
              {.crossAxisAlignment = ui::CrossAxisAlignment::start, .children = std::move(column)}),
      }),
  });
}

}  // namespace app
