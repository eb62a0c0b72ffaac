#pragma once

#include <string>

#include "platform/ui/widgets/stateless_widget.hpp"

namespace app {

// The toolkit's app bar as the developer pages show it: blue, with a white title and, when the
// navigator can go back, a back arrow that pops.
class DemoAppBar : public ui::StatelessWidget {
 public:
  explicit DemoAppBar(std::string title) : title(std::move(title)) {}
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  std::string title;
};

}  // namespace app
