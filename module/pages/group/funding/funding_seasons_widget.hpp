#pragma once

#include <string>
#include <vector>

#include "module/pages/group/funding/models/funding_season.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"

namespace app {

// The past seasons of a co-funding, each with its supporters and the cards the current user
// gave; it asks the host for the current user's avatar once. A sliver: rows are built as they
// scroll into view.
class FundingSeasonsWidget : public ui::StatefulWidget {
 public:
  FundingSeasonsWidget(std::vector<FundingSeason> seasons, std::string groupId,
                       std::string featureType)
      : seasons(std::move(seasons)),
        groupId(std::move(groupId)),
        featureType(std::move(featureType)) {}
  std::unique_ptr<ui::StateBase> createState() const override;

  std::vector<FundingSeason> seasons;
  std::string groupId;
  std::string featureType;
};

}  // namespace app
