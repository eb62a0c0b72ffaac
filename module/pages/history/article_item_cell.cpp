/*
 * Reduces an article to the texts and image URLs of one list row, and builds that row.
 * articleCellFields fills in what articles have in common, then lets the article's kind replace
 * some of it. ArticleItemCell works from those finished fields alone and leaves out the title,
 * subtitle, topic, avatar, author line or cover when it is missing. A tap passes the row's uri to
 * onPressedBrowsingHistoryItem.
 */
#include "module/pages/history/article_item_cell.hpp"

#include <algorithm>

#include "module/pages/history/browsing_history_utils.hpp"
#include "module/pages/history/gallery_topic_widget.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/utils/utils.hpp"
#include "module/widgets/splash/nmb_splash_control_widget.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {

namespace {

// A group topic posted outside any real group (the group "0") reads like a note of its author.
constexpr const char* kNoGroupId = "0";

}  // namespace

ArticleItemFields articleCellFields(const Article& article) {
  ArticleItemFields f;
  f.title = article.title;
  f.subtitle = oneLineText(article.abstract);
  f.topicName = article.gallery_topic ? article.gallery_topic->name : std::nullopt;
  f.authorAvatar = article.authorAvatar();
  f.authorLine = article.authorName();
  f.coverUrl = article.cover_url;
  f.uri = article.uri;

  // The first cast that fits wins, so a kind derived from another one listed here has to be tested
  // before its base. An article that fits none keeps the common fields, with the bare author name
  // as its author line.
  if (const auto* album = dynamic_cast<const PhotoAlbum*>(&article)) {
    f.subtitle = album->description;
    // An album without an owner gets an empty avatar URL, which build treats like a missing one.
    f.authorAvatar = album->owner && album->owner->avatar ? *album->owner->avatar : std::string();
    f.authorLine = (album->owner ? album->owner->name : std::string()) + " 发布的相册";
  } else if (dynamic_cast<const BookAnnotation*>(&article)) {
    f.authorLine += " 写的读书笔记";
  } else if (const auto* review = dynamic_cast<const Review*>(&article)) {
    f.authorLine += " 发布的" + review->type_name.value_or("");
  } else if (dynamic_cast<const Note*>(&article)) {
    // Tests the same name that topicName was taken from, so the wording agrees with the chip: a
    // note whose topic has no name shows no chip and reads as a diary entry.
    const bool inTopic = article.gallery_topic && article.gallery_topic->name;
    f.authorLine += inTopic ? " 参与的话题" : " 写的日记";
  } else if (const auto* topic = dynamic_cast<const GroupTopic*>(&article)) {
    // Only a topic whose group is present and has this id keeps its author's name and avatar. One
    // with no group at all takes the other branch and ends with an empty author line and no
    // avatar.
    if (topic->group && topic->group->id == kNoGroupId) {
      // The abstract gives way only to a title; an untitled post keeps it, as the row would
      // otherwise have no text of its own.
      if (!article.title.empty()) f.subtitle.reset();
      if (topic->photos && !topic->photos->empty()) {
        // The first photo decides the cover even when it has no normal size: the cover is then
        // cleared, not taken from cover_url.
        const auto& normal = topic->photos->front().image.normal;
        f.coverUrl = normal ? std::optional<std::string>(normal->url) : std::nullopt;
      }
    } else {
      // In a real group the group stands in for the author, with its name and a rounded square
      // avatar instead of a circle.
      f.subtitle.reset();
      f.authorLine = topic->group ? topic->group->name : std::string();
      f.authorAvatar = topic->group ? topic->group->avatar : std::nullopt;
      f.isCircleAvatar = false;
    }
  }
  return f;
}

ui::WidgetPtr ArticleItemCell::build(ui::BuildContext& context) const {
  const auto& colors = NMBColors::current(context);
  const ArticleItemFields& f = fields;
  ui::WidgetList info;
  if (!f.title.empty()) {
    info.push_back(
        ui::make<ui::Text>(oneLineText(f.title), ui::TextArgs{
                                                     .style = NMBTextStyles::h4(colors.neutral1),
                                                     .overflow = ui::TextOverflow::ellipsis,
                                                     .maxLines = 1,
                                                 }));
  }
  // Each gap is added together with the part below it, so a missing part leaves no double space.
  if (!isNullOrEmpty(f.subtitle)) {
    info.push_back(ui::make<ui::SizedBox>({.height = 2.0}));
    info.push_back(ui::make<ui::Text>(*f.subtitle, ui::TextArgs{
                                                       .style = NMBTextStyles::p5(colors.neutral4),
                                                       .overflow = ui::TextOverflow::ellipsis,
                                                       .maxLines = 2,
                                                   }));
  }
  if (f.topicName) {
    info.push_back(ui::make<ui::SizedBox>({.height = 4.0}));
    info.push_back(ui::make<GalleryTopicWidget>(*f.topicName));
  }
  info.push_back(ui::make<ui::SizedBox>({.height = 4.0}));
  ui::WidgetList user;
  if (!isNullOrEmpty(f.authorAvatar)) {
    user.push_back(Utils::buildRoundImage(context, f.authorAvatar, 16, 16,
                                          {.isCircle = f.isCircleAvatar, .radius = 3}));
  }
  if (!f.authorLine.empty()) {
    user.push_back(ui::make<ui::SizedBox>({.width = 4.0}));
    // Flexible bounds the text by the width left beside the avatar; without a bound it would
    // overflow the row and never reach its ellipsis.
    user.push_back(ui::make<ui::Flexible>(
        {.child = ui::make<ui::Text>(oneLineText(f.authorLine),
                                     ui::TextArgs{
                                         .style = NMBTextStyles::p5(colors.neutral5),
                                         .overflow = ui::TextOverflow::ellipsis,
                                         .maxLines = 1,
                                     })}));
  }
  info.push_back(ui::make<ui::Row>({.children = std::move(user)}));

  // The texts take what the cover leaves. In a row 375 wide the padding leaves 345, the cover and
  // its gap take 89, and the texts get 256; without a cover they get all 345.
  ui::WidgetList row{ui::make<ui::Expanded>(ui::make<ui::Column>(
      {.crossAxisAlignment = ui::CrossAxisAlignment::start, .children = std::move(info)}))};
  if (!isNullOrEmpty(f.coverUrl)) {
    row.push_back(ui::make<ui::SizedBox>({.width = 15.0}));
    row.push_back(Utils::buildRoundImage(context, f.coverUrl, 74, 50));
  }
  // Copied so that the tap handler owns its text and does not depend on this widget still
  // existing.
  const std::string uri = f.uri;
  return ui::make<NMBSplashControlWidget>({
      .onPressed = [uri] { onPressedBrowsingHistoryItem(uri); },
      .child = ui::make<ui::Padding>({
          .padding = ui::EdgeInsets::all(15),
          .child = ui::make<ui::Row>(
              {.crossAxisAlignment = ui::CrossAxisAlignment::start, .children = std::move(row)}),
      }),
  });
}

}  // namespace app
