#pragma once

#include "platform/ui/widgets/stateful_widget.hpp"

namespace app {

// The members of one class of the downsizing statistics (the URL's "type", titled by its
// "title"), or with the type "ignored" the members the managers chose to ignore. Paged by 20;
// outside the ignored list it stops at 200. The manager selects members and removes them from
// the group, marks them as ignored, or removes the whole class at once.
class GroupDownSizingInactiveMembersPage : public ui::StatefulWidget {
 public:
  std::unique_ptr<ui::StateBase> createState() const override;

  static constexpr int kPageSize = 20;
  // Outside the ignored list no further page is asked for once this many are loaded.
  static constexpr std::size_t kMaxMembers = 200;
  static constexpr const char* kIgnoredType = "ignored";
  static constexpr const char* kEndText = "- 今天就看到这里吧 -";
};

}  // namespace app
