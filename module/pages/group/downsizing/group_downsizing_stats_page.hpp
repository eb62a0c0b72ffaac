#pragma once

#include "platform/ui/widgets/stateful_widget.hpp"

namespace app {

// The result of the server's scan of a group for inactive members: the number found, the scan's
// state (a turning ring while it runs, "重新扫描" when a new one may be asked for) and one row per
// class of members, each opening the list of those members; a last link opens the ignored ones.
// The group id is the path segment after "group" of the page's URL.
class GroupDownsizingStatsPage : public ui::StatefulWidget {
 public:
  std::unique_ptr<ui::StateBase> createState() const override;

  static constexpr const char* kTitle = "移出沉睡成员";
  static constexpr const char* kIgnoredTitle = "已忽略的沉睡成员";
};

}  // namespace app
