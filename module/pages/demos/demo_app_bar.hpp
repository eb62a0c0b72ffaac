#pragma once

#include <string>

#include "platform/ui/widgets/stateless_widget.hpp"

namespace app {

// The plain app bar of the developer pages: a blue bar under the status bar with a white title
// and, when the navigator can go back, a back arrow that pops.
class DemoAppBar : public ui::StatelessWidget {
 public:
  explicit DemoAppBar(std::string title) : title(std::move(title)) {}
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  static constexpr double kToolbarHeight = 56;

  std::string title;
};

}  // namespace app
