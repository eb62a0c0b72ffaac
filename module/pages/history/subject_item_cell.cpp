/*
 * Reduces the different kinds of history record to one flat SubjectItemFields and draws a row from
 * it. Each ...CellFields function picks the title, link, image and info line for its kind and
 * leaves unset what the kind lacks; lists and charts share listFields. SubjectItemCell::build
 * looks only at those fields, never at the record, and skips the parts that are unset. A new kind
 * of record therefore needs a new mapping, not a change to the drawing.
 */
#include "module/pages/history/subject_item_cell.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "module/pages/history/browsing_history_utils.hpp"
#include "module/services/image_loader.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/utils/utils.hpp"
#include "module/widgets/splash/nmb_splash_control_widget.hpp"
#include "module/widgets/star_rating/star_rating_widget.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {

namespace {

// rfind from position 0 can match only at the very start, so the rest of the text is not searched.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

struct ListWords {
  const char* listWord;
  const char* unit;
};

// The common category leaves the switch for the generic words, which also serve a value outside
// the enum.
ListWords listWordsOf(TavlistCategory category) {
  switch (category) {
    case TavlistCategory::movie:
      return {"片单", "部"};
    case TavlistCategory::book:
      return {"书单", "本"};
    case TavlistCategory::music:
      return {"唱片单", "张"};
    case TavlistCategory::common:
      break;
  }
  return {"栗列", "个内容"};
}

// A movie list of 12 items and 3 followers reads \"12部 · 3人关注\"; with no followers it is just
// \"12部\". A rank_list is labelled \"榜单\" whatever its category, but its unit still comes from the
// category.
SubjectItemFields listFields(const std::string& title, const std::optional<std::string>& uri,
                             const std::optional<std::string>& cover, std::int64_t itemsCount,
                             std::int64_t followersCount, const std::string& category,
                             const std::string& listType) {
  const ListWords words = listWordsOf(tavlistCategoryOf(category));
  std::string info = fmt::format("{}{}", itemsCount, words.unit);
  if (followersCount > 0) info += fmt::format(" · {}人关注", followersCount);
  SubjectItemFields f;
  f.title = title;
  f.uri = uri.value_or("");
  f.imageUrl = cover;
  f.info = info;
  f.typeName = listType == "rank_list" ? "榜单" : words.listWord;
  return f;
}

ui::WidgetPtr oneLine(const std::string& text, ui::TextStyle style) {
  return ui::make<ui::Text>(oneLineText(text), ui::TextArgs{.style = std::move(style),
                                                            .overflow = ui::TextOverflow::ellipsis,
                                                            .maxLines = 1});
}

}  // namespace

// Starts from what all subjects share and uses dynamic_cast for the extras: a movie adds its year
// to the title and may get the playable icon, a person gets a follower count and a type label. For
// other subjects info and typeName are left unset.
SubjectItemFields subjectCellFields(const NMBSubject& subject) {
  SubjectItemFields f;
  f.title = subject.title;
  const auto* movie = dynamic_cast<const NMBMovie*>(&subject);
  if (movie) f.title += "（" + movie->year + "）";
  f.uri = subject.uri.value_or("");
  // cover_url comes first, then the large picture, then the normal one. With none of them imageUrl
  // stays unset and the row is drawn without an image.
  if (!isNullOrEmpty(subject.cover_url)) {
    f.imageUrl = subject.cover_url;
  } else if (subject.pic) {
    f.imageUrl = subject.pic->large ? subject.pic->large : subject.pic->normal;
  }
  const std::string& type = subject.type;
  // These types get a 50 x 50 box, the rest an upright 50 x 70 one. The prefix test takes in every
  // type that begins with \"thing\", not just that word.
  const bool square =
      type == "music" || type == "app" || type == "podcast" || startsWith(type, "thing");
  f.avatarSize = ui::Size(50, square ? 50 : 70);
  f.intro = subject.card_subtitle;
  if (const auto* person = dynamic_cast<const NMBVarden*>(&subject)) {
    f.info = fmt::format("{}人关注", person->followed_count);
    f.typeName = "人物";
  }
  if (movie && movie->has_linewatch) f.preIconName = SubjectItemCell::kPlayableIcon;
  f.rating = subject.rating ? subject.rating->value : 0;
  // The subject's own reason wins. The stock text is filled in only when a rating object exists,
  // so a rating of 0 without a reason still yields a star row, while a subject with neither keeps
  // the reason it started with.
  if (subject.null_rating_reason) {
    f.nullRatingReason = *subject.null_rating_reason;
  } else if (subject.rating) {
    f.nullRatingReason = "暂无评分";
  }
  return f;
}

SubjectItemFields tavlistCellFields(const Tavlist& list) {
  return listFields(list.title, list.uri, list.cover_url, list.items_count, list.followers_count,
                    list.category, list.list_type);
}

SubjectItemFields subjectCollectionCellFields(const SubjectCollection& chart) {
  return listFields(chart.title, chart.uri, chart.cover_url, chart.items_count,
                    chart.followers_count, chart.category, chart.list_type);
}

SubjectItemFields groupCellFields(const NMBGroup& group) {
  SubjectItemFields f;
  f.title = group.name;
  f.uri = group.uri.value_or("");
  f.imageUrl = group.avatar;
  f.info = fmt::format("{}个成员", group.member_count);
  f.intro = oneLineText(group.desc_abstract.value_or(""));
  return f;
}

// A display_followers_count is used as it stands, in preference to the plain number. With
// followers_count 35 and a location named L the line reads \"35人关注 L\".
SubjectItemFields userCellFields(const User& user) {
  std::string info = user.display_followers_count ? *user.display_followers_count
                                                  : fmt::format("{}", user.followers_count);
  info += "人关注";
  if (user.loc) info += " " + user.loc->name;
  SubjectItemFields f;
  f.title = user.name;
  f.uri = user.uri.value_or("");
  f.imageUrl = user.avatar;
  // Half of 50, so a 50 x 50 avatar becomes a circle.
  f.imageRadius = 25;
  f.info = info;
  f.intro = oneLineText(user.intro.value_or(""));
  return f;
}

// Without a title the type and id stand in, joined as \"type - id\", so the row can still be told
// apart from others.
SubjectItemFields unsupportedContentCellFields(const UnsupportedContent& content) {
  SubjectItemFields f;
  f.title = content.title ? *content.title : content.type + " - " + content.id;
  f.uri = content.uri.value_or("");
  f.imageUrl = content.cover_url;
  return f;
}

// The gap of 5 after the chip belongs to the label, so callers put their text directly behind it.
// The minimum main axis size keeps the label to its own width and leaves the rest of the line to
// that text.
ui::WidgetPtr buildHistoryTypeLabel(ui::BuildContext& context, const std::string& typeName) {
  const auto& colors = NMBColors::current(context);
  return ui::make<ui::Row>({
      .mainAxisSize = ui::MainAxisSize::min,
      .children =
          {
              ui::make<ui::Container>({
                  .alignment = ui::Alignment::center(),
                  .padding = ui::EdgeInsets::symmetric(3, 0),
                  .decoration = ui::BoxDecoration{.color = colors.overlay3,
                                                  .borderRadius = ui::BorderRadius::circular(4)},
                  .height = 16.0,
                  .child = ui::make<ui::Text>(
                      typeName,
                      ui::TextArgs{.style = NMBTextStyles::p6(colors.neutral4), .maxLines = 1}),
              }),
              ui::make<ui::SizedBox>({.width = 5.0}),
          },
  });
}

ui::WidgetPtr SubjectItemCell::build(ui::BuildContext& context) const {
  const auto& colors = NMBColors::current(context);
  const double ratio = ui::MediaQuery::devicePixelRatioOf(context);
  const SubjectItemFields& f = fields;
  ui::WidgetList row;
  // Without an image both the box and its gap are left out, and the text starts at the row's left
  // edge.
  if (!isNullOrEmpty(f.imageUrl)) {
    const auto corners = ui::BorderRadius::circular(f.imageRadius);
    row.push_back(ui::make<ui::Container>({
        .decoration = ui::BoxDecoration{.color = colors.neutral8, .borderRadius = corners},
        .foregroundDecoration = ui::BoxDecoration{.border = ui::Border::all(colors.separator, 0.5),
                                                  .borderRadius = corners},
        .width = f.avatarSize.width,
        .height = f.avatarSize.height,
        .child = ui::make<ui::ClipRRect>({
            .borderRadius = corners,
            .child = ui::make<ui::Image>({.image = ImageLoader::load(*f.imageUrl, ratio),
                                          .width = f.avatarSize.width,
                                          .height = f.avatarSize.height,
                                          .fit = ui::BoxFit::cover}),
        }),
    }));
    row.push_back(ui::make<ui::SizedBox>({.width = 10.0}));
  }

  ui::WidgetList column;
  ui::WidgetList nameRow;
  if (!isNullOrEmpty(f.preIconName)) {
    nameRow.push_back(ui::make<ui::Image>({
        .image = ImageLoader::loadLocalImage(*f.preIconName, ratio),
        .width = 16.0,
        .height = 16.0,
        .color = colors.red,
        .colorBlendMode = ui::BlendMode::srcIn,
    }));
    nameRow.push_back(ui::make<ui::SizedBox>({.width = 5.0}));
  }
  nameRow.push_back(
      ui::make<ui::Flexible>({.child = oneLine(f.title, NMBTextStyles::h4(colors.neutral1))}));
  column.push_back(ui::make<ui::Row>({.children = std::move(nameRow)}));

  // A positive rating or a reason is enough for the star row; the subject mapping fills the reason
  // with this test in mind.
  if (f.rating > 0 || !f.nullRatingReason.empty()) {
    column.push_back(ui::make<ui::SizedBox>({.height = 2.0}));
    column.push_back(ui::make<ui::Align>({
        .alignment = ui::Alignment::centerLeft(),
        .child = ui::make<StarRatingWidget>({
            .rating = f.rating,
            .nullRatingReason = f.nullRatingReason,
            .onRatingChanged = [](double) {},
            .height = 16,
            .maxRating = 10,
            .starSize = 12,
            .starPadding = ui::EdgeInsets::fromLTRB(1, 0, 1, 0),
            .isDisplayOnly = true,
            .style = StarRatingViewStyle::small,
        }),
    }));
  }
  const bool hasType = !isNullOrEmpty(f.typeName);
  bool typeShown = false;
  // Puts the type label before the first line it builds and remembers that in typeShown, so the
  // order of the calls below matters. With an intro the label goes there and the info line has
  // none; without one it moves to the info line; with neither it is not shown at all.
  auto labelled = [&](const std::string& text) {
    ui::WidgetList line;
    if (hasType && !typeShown) {
      line.push_back(buildHistoryTypeLabel(context, *f.typeName));
      typeShown = true;
    }
    line.push_back(
        ui::make<ui::Flexible>({.child = oneLine(text, NMBTextStyles::p6(colors.neutral4))}));
    return ui::make<ui::Row>({.children = std::move(line)});
  };
  if (!isNullOrEmpty(f.intro)) {
    column.push_back(ui::make<ui::SizedBox>({.height = 4.0}));
    column.push_back(labelled(*f.intro));
  }
  if (!isNullOrEmpty(f.info)) {
    column.push_back(ui::make<ui::SizedBox>({.height = 4.0}));
    column.push_back(labelled(*f.info));
  }
  row.push_back(ui::make<ui::Expanded>(ui::make<ui::Column>(
      {.crossAxisAlignment = ui::CrossAxisAlignment::start, .children = std::move(column)})));

  // The callback holds its own copy of the link. `f` refers into this cell, so capturing it by
  // reference would tie a later tap to the cell still being alive.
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
