#pragma once

#include <cstdint>

#include "platform/ui/widgets/stateless_widget.hpp"

namespace app {

// A row of the demo list: its number followed by a long filler text, at most two lines.
class TestItem : public ui::StatelessWidget {
 public:
  explicit TestItem(std::int64_t number) : number(number) {}
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  std::int64_t number;
};

}  // namespace app
