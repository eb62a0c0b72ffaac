#pragma once

#include <memory>

#include "module/models/basic_content.hpp"
#include "module/models/gallery_topic.hpp"
#include "module/models/korvel_item.hpp"
#include "module/pages/history/history_time.hpp"
#include "module/widgets/check_list/check_list_header_row.hpp"
#include "platform/ui/widgets/stateless_widget.hpp"

namespace app {

// The row of the history list for a record: one row widget per kind, each one tappable area
// that opens the record's link from the history; a day header takes no taps.
ui::WidgetPtr buildBrowsingHistoryRow(const std::shared_ptr<const BasicContent>& record);

// A row widget that shows one record of kind T.
template <class T>
class HistoryRecordCell : public ui::StatelessWidget {
 public:
  explicit HistoryRecordCell(std::shared_ptr<const T> record) : record(std::move(record)) {}
  std::shared_ptr<const T> record;
};

// The day header ("今天", "更早"): never selectable in the check list.
class TimeCell : public HistoryRecordCell<HistoryTime>, public CheckListHeaderRow {
 public:
  using HistoryRecordCell::HistoryRecordCell;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class GalleryTopicCell : public HistoryRecordCell<GalleryTopic> {
 public:
  using HistoryRecordCell::HistoryRecordCell;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class KorvelItemCell : public HistoryRecordCell<KorvelItem> {
 public:
  using HistoryRecordCell::HistoryRecordCell;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class User;
class UnsupportedContent;
class SubjectCollection;
class Tavlist;
class NMBSubject;
class NMBStatus;
class NMBGroup;
class Article;

// A user (or any kind of user): avatar in a circle, intro, followers and place.
class UserCell : public HistoryRecordCell<User> {
 public:
  using HistoryRecordCell::HistoryRecordCell;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// A kind the module does not know: its title, or its type and id.
class UnsupportedContentCell : public HistoryRecordCell<UnsupportedContent> {
 public:
  using HistoryRecordCell::HistoryRecordCell;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// A chart: its list word or "榜单", entries and followers.
class SubjectCollectionCell : public HistoryRecordCell<SubjectCollection> {
 public:
  using HistoryRecordCell::HistoryRecordCell;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// A subject: cover, title (a film with its year), rating and subtitle.
class SubjectCell : public HistoryRecordCell<NMBSubject> {
 public:
  using HistoryRecordCell::HistoryRecordCell;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// A status: text, card, images or reshared status, and the poster.
class BrowsingHistoryStatusCell : public HistoryRecordCell<NMBStatus> {
 public:
  using HistoryRecordCell::HistoryRecordCell;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// A group: icon, description and member count.
class GroupCell : public HistoryRecordCell<NMBGroup> {
 public:
  using HistoryRecordCell::HistoryRecordCell;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// A user's list: its list word or "榜单", entries and followers.
class TavlistCell : public HistoryRecordCell<Tavlist> {
 public:
  using HistoryRecordCell::HistoryRecordCell;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// An article of any kind: title, abstract, topic, author line and cover.
class ArticleCell : public HistoryRecordCell<Article> {
 public:
  using HistoryRecordCell::HistoryRecordCell;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace app
