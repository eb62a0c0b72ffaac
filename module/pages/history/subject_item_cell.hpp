#pragma once

#include <optional>
#include <string>

#include "module/models/nmb_group.hpp"
#include "module/models/nmb_subject.hpp"
#include "module/models/tavlist.hpp"
#include "module/models/unsupported_content.hpp"
#include "module/models/user.hpp"
#include "platform/ui/foundation/geometry.hpp"
#include "platform/ui/widgets/stateless_widget.hpp"

namespace app {

// What a subject-like history row shows: an image at the left, a name line, the rating, an
// intro line and an info line, the last two with an optional type label.
struct SubjectItemFields {
  std::string title;
  std::string uri;
  std::optional<std::string> imageUrl;
  double imageRadius = 6;
  ui::Size avatarSize = ui::Size(50, 50);
  std::optional<std::string> info;
  std::optional<std::string> intro;
  std::string nullRatingReason;
  // A host icon before the title, tinted with the palette's red.
  std::optional<std::string> preIconName;
  double rating = 0;
  std::optional<std::string> typeName;

  bool operator==(const SubjectItemFields&) const = default;
};

// The rows' texts and images for each kind drawn in this layout.
SubjectItemFields subjectCellFields(const NMBSubject& subject);
SubjectItemFields tavlistCellFields(const Tavlist& list);
SubjectItemFields subjectCollectionCellFields(const SubjectCollection& chart);
SubjectItemFields groupCellFields(const NMBGroup& group);
SubjectItemFields userCellFields(const User& user);
SubjectItemFields unsupportedContentCellFields(const UnsupportedContent& content);

// The shared layout of the subject, list, chart, group, user and unsupported rows; a tap opens
// the row's link from the history.
class SubjectItemCell : public ui::StatelessWidget {
 public:
  static constexpr const char* kPlayableIcon = "ic_playable_list_s";

  explicit SubjectItemCell(SubjectItemFields fields) : fields(std::move(fields)) {}
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  SubjectItemFields fields;
};

// The grey label of a kind ("人物", "片单" ...) before an intro or info text.
ui::WidgetPtr buildHistoryTypeLabel(ui::BuildContext& context, const std::string& typeName);

}  // namespace app
