/*
 * Picks the row widget for a history record by its runtime type and builds those rows.
 * buildBrowsingHistoryRow tries the known kinds one after another and falls back to a plain text
 * row. The day header, the gallery topic and the Korvel item lay themselves out here, while the
 * other kinds turn their record into a fields value and pass it to a shared item cell. The cells
 * dereference their record without a check, relying on buildBrowsingHistoryRow to have handled
 * null first.
 */
#include "module/pages/history/history_cells.hpp"

#include "module/models/article.hpp"
#include "module/models/nmb_group.hpp"
#include "module/models/nmb_status.hpp"
#include "module/models/nmb_subject.hpp"
#include "module/models/tavlist.hpp"
#include "module/models/unsupported_content.hpp"
#include "module/models/user.hpp"
#include "module/pages/history/article_item_cell.hpp"
#include "module/pages/history/browsing_history_status_cell.hpp"
#include "module/pages/history/browsing_history_utils.hpp"
#include "module/pages/history/gallery_topic_widget.hpp"
#include "module/pages/history/subject_item_cell.hpp"
#include "module/services/image_loader.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/utils/utils.hpp"
#include "module/widgets/splash/nmb_splash_control_widget.hpp"
#include "platform/runtime/type_name.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {

namespace {

// Gives null when the record is not a T, which is what drives the chain of tests in
// buildBrowsingHistoryRow. A class derived from T matches as well. The result shares ownership, so
// the cell keeps the record alive. The cast needs T to be complete, hence the model includes
// above; the header only forward-declares several of these kinds.
template <class T>
std::shared_ptr<const T> as(const std::shared_ptr<const BasicContent>& record) {
  return std::dynamic_pointer_cast<const T>(record);
}

// The handler owns the uri, because it runs long after the build that made it. The padding lies
// inside the splash control, so the 15 around the content belongs to the tappable area too.
ui::WidgetPtr tappable(std::string uri, ui::WidgetPtr child) {
  return ui::make<NMBSplashControlWidget>({
      .onPressed = [uri = std::move(uri)] { onPressedBrowsingHistoryItem(uri); },
      .child = ui::make<ui::Padding>({.padding = ui::EdgeInsets::all(15), .child = child}),
  });
}

// Only single-line cells go through oneLineText; with a larger maxLines the text is passed on
// unchanged. Both end in an ellipsis when the text does not fit.
ui::WidgetPtr cellText(const std::string& data, ui::TextStyle style, int maxLines) {
  return ui::make<ui::Text>(
      maxLines == 1 ? oneLineText(data) : data,
      ui::TextArgs{
          .style = std::move(style), .overflow = ui::TextOverflow::ellipsis, .maxLines = maxLines});
}

// A record of a kind no row draws: a plain row naming it.
class PlainRecordCell : public ui::StatelessWidget {
 public:
  explicit PlainRecordCell(std::string name) : name(std::move(name)) {}
  // Not wrapped in tappable, so a record of an unhandled kind is shown but opens nothing.
  ui::WidgetPtr build(ui::BuildContext& context) const override {
    const auto& colors = NMBColors::current(context);
    return ui::make<ui::Padding>({.padding = ui::EdgeInsets::all(15),
                                  .child = cellText(name, NMBTextStyles::p5(colors.neutral4), 3)});
  }
  std::string name;
};

}  // namespace

ui::WidgetPtr buildBrowsingHistoryRow(const std::shared_ptr<const BasicContent>& record) {
  // A null record takes an empty box, so the list keeps one widget per record and none of the
  // cells below receives null.
  if (!record) return ui::make<ui::SizedBox>({});
  // In this order: a user kind first, articles last.
  if (auto r = as<User>(record)) return ui::make<UserCell>(r);
  // Each test also accepts derived classes and the first match returns, so a new kind that derives
  // from one listed here must be tested before its base, or the base's row is drawn for it.
  if (auto r = as<HistoryTime>(record)) return ui::make<TimeCell>(r);
  if (auto r = as<UnsupportedContent>(record)) return ui::make<UnsupportedContentCell>(r);
  if (auto r = as<SubjectCollection>(record)) return ui::make<SubjectCollectionCell>(r);
  if (auto r = as<NMBSubject>(record)) return ui::make<SubjectCell>(r);
  // This wrapper takes the record; the similarly named BrowsingHistoryStatusItemCell, which it
  // builds, takes only the flattened fields.
  if (auto r = as<NMBStatus>(record)) return ui::make<BrowsingHistoryStatusCell>(r);
  if (auto r = as<KorvelItem>(record)) return ui::make<KorvelItemCell>(r);
  if (auto r = as<NMBGroup>(record)) return ui::make<GroupCell>(r);
  if (auto r = as<GalleryTopic>(record)) return ui::make<GalleryTopicCell>(r);
  if (auto r = as<Tavlist>(record)) return ui::make<TavlistCell>(r);
  if (auto r = as<Article>(record)) return ui::make<ArticleCell>(r);
  // typeid needs an expression of a polymorphic class to report the dynamic type. Applied to the
  // shared_ptr itself it would name the pointer type for every record.
  const BasicContent& other = *record;
  // Joins class name, type and id with spaces: a class Foo with type "foo" and id "12" reads "Foo
  // foo 12".
  return ui::make<PlainRecordCell>(runtime::unqualifiedTypeName(typeid(other)) + " " +
                                   other.getType() + " " + other.id);
}

// There is no bottom padding, because the row that follows brings its own, 15 in the case of
// tappable rows. Align keeps the label at the left edge, and an absent label is drawn as empty
// text.
ui::WidgetPtr TimeCell::build(ui::BuildContext& context) const {
  const auto& colors = NMBColors::current(context);
  return ui::make<ui::Padding>({
      .padding = ui::EdgeInsets::fromLTRB(15, 15, 15, 0),
      .child = ui::make<ui::Align>({
          .alignment = ui::Alignment::centerLeft(),
          .child = cellText(record->label.value_or(""), NMBTextStyles::p5(colors.neutral5), 1),
      }),
  });
}

// Lays out icon and name itself instead of embedding GalleryTopicWidget, whose chip has a tint and
// a smaller title; only the icon's name is shared. The name is held to one line by Flexible, and
// the introduction below it may take two. An absent name or introduction becomes empty text, so
// the column has both children in every case.
ui::WidgetPtr GalleryTopicCell::build(ui::BuildContext& context) const {
  const auto& colors = NMBColors::current(context);
  return tappable(record->uri, ui::
                                   make<ui::Column>(
                                       {
                                           .crossAxisAlignment = ui::CrossAxisAlignment::start,
                                           .children =
                                               {
                                                   ui::
                                                       make<
                                                           ui::Row>({.children =
                                                                         {
                                                                             ui::make<ui::Image>({
                                                                                 .image =
                                                                                     ImageLoader::loadLocalImage(
                                                                                         GalleryTopicWidget::kTopicIcon, 1.0),
                                                                                 .width = 16.0,
                                                                                 .height = 16.0,
                                                                                 .color =
                                                                                     colors.greenBright,
                                                                                 .colorBlendMode =
                                                                                     ui::BlendMode::srcIn,
                                                                             }),
                                                                             ui::make<ui::SizedBox>(
                                                                                 {.width = 4.0}),
                                                                             ui::make<
                                                                                 ui::Flexible>({.child = cellText(record
                                                                                                                      ->name
                                                                                                                      .value_or(
                                                                                                                          ""),
                                                                                                                  NMBTextStyles::h4(
                                                                                                                      colors
                                                                                                                          .neutral1),
                                                                                                                  1)}),
                                                                         }}),
                                                   cellText(record->introduction.value_or(""),
                                                            NMBTextStyles::p5(colors.neutral4), 2),
                                               },
                                       }));
}

// Cover on the left, title over price on the right, both aligned to the top.
ui::WidgetPtr KorvelItemCell::build(ui::BuildContext& context) const {
  const auto& colors = NMBColors::current(context);
  ui::WidgetList row;
  // An absent or empty cover url adds no image, so the loader is not asked for an empty address.
  if (!isNullOrEmpty(record->cover_url)) {
    row.push_back(Utils::buildRoundImage(context, record->cover_url, 50, 50));
  }
  // With a cover, the text starts 79 from the row's edge: 15 of padding, 50 of image and this 14.
  row.push_back(ui::make<ui::SizedBox>({.width = 14.0}));
  // Expanded gives the text column exactly the width left beside the cover. Without that bound a
  // long title would be measured at its full length and overflow instead of ending in an ellipsis.
  row.push_back(ui::make<ui::Expanded>(ui::make<ui::Column>({
      .crossAxisAlignment = ui::CrossAxisAlignment::start,
      .children =
          {
              cellText(record->title.value_or(""), NMBTextStyles::h4(colors.neutral1), 1),
              ui::make<ui::SizedBox>({.height = 4.0}),
              cellText(record->price_str, NMBTextStyles::h5(colors.red), 1),
          },
  })));
  // This kind opens its url field, where the gallery topic opens uri; both go through tappable and
  // so get the history mark on the link.
  return tappable(record->url,
                  ui::make<ui::Row>({.crossAxisAlignment = ui::CrossAxisAlignment::start,
                                     .children = std::move(row)}));
}

// Like five other kinds here, a user is drawn by SubjectItemCell; what differs is the function
// that fills the fields. A change to how one kind reads belongs in its fields function, while a
// change to SubjectItemCell reaches all six.
ui::WidgetPtr UserCell::build(ui::BuildContext&) const {
  return ui::make<SubjectItemCell>(userCellFields(*record));
}

ui::WidgetPtr UnsupportedContentCell::build(ui::BuildContext&) const {
  return ui::make<SubjectItemCell>(unsupportedContentCellFields(*record));
}

ui::WidgetPtr SubjectCollectionCell::build(ui::BuildContext&) const {
  return ui::make<SubjectItemCell>(subjectCollectionCellFields(*record));
}

ui::WidgetPtr SubjectCell::build(ui::BuildContext&) const {
  return ui::make<SubjectItemCell>(subjectCellFields(*record));
}

// No tappable here: BrowsingHistoryStatusItemCell already wraps its content in a splash control,
// and a second one would nest two tap areas.
ui::WidgetPtr BrowsingHistoryStatusCell::build(ui::BuildContext&) const {
  return ui::make<BrowsingHistoryStatusItemCell>(statusCellFields(*record));
}

ui::WidgetPtr GroupCell::build(ui::BuildContext&) const {
  return ui::make<SubjectItemCell>(groupCellFields(*record));
}

// A separate cell from SubjectCollectionCell because the record types and fields functions differ,
// although both end in the same item cell.
ui::WidgetPtr TavlistCell::build(ui::BuildContext&) const {
  return ui::make<SubjectItemCell>(tavlistCellFields(*record));
}

// Articles use their own item cell rather than SubjectItemCell. As the last kind tested, this row
// is reached only when no earlier kind matched.
ui::WidgetPtr ArticleCell::build(ui::BuildContext&) const {
  return ui::make<ArticleItemCell>(articleCellFields(*record));
}

}  // namespace app
