#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "module/pages/group/funding/models/funding_user.hpp"
#include "platform/ui/widgets/stateless_widget.hpp"

namespace app {

// The season's supporters, two to a row with their rank, and a link to all of them, on a card.
// A sliver: rows are built as they scroll into view.
class FundingUsersWidget : public ui::StatelessWidget {
 public:
  FundingUsersWidget(std::string groupId, std::string featureType, std::vector<FundingUser> users,
                     std::int64_t season)
      : groupId(std::move(groupId)),
        featureType(std::move(featureType)),
        users(std::move(users)),
        season(season) {}
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  std::string groupId;
  std::string featureType;
  std::vector<FundingUser> users;
  std::int64_t season;
};

}  // namespace app
