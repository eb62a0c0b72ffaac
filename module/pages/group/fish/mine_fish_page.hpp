#pragma once

#include "platform/ui/widgets/stateful_widget.hpp"

namespace app {

// The fishes the user caught in the group pond game: a grid of their pictures, each with the
// number owned, under "我摸的鱼" on a full-page picture. The page URL's query goes to the server
// unchanged.
class MineFishPage : public ui::StatefulWidget {
 public:
  std::unique_ptr<ui::StateBase> createState() const override;

  static constexpr const char* kBackground = "assets/images/mine_fish_bg.png";
};

}  // namespace app
