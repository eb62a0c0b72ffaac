#pragma once

#include <cstdint>

#include "platform/ui/widgets/stateless_widget.hpp"

namespace app {

// The header row of the inactive-member list: the member count followed by "人". Check lists
// never make it selectable.
class CountCell : public ui::StatelessWidget {
 public:
  explicit CountCell(std::int64_t count) : count(count) {}
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  std::int64_t count;
};

}  // namespace app
