#pragma once

#include "platform/ui/widgets/stateless_widget.hpp"

namespace app {

// A developer page that tries the URL router: three of the module's own routes, opened inside
// the module, and a movie page that always goes to the host.
class RoutePage : public ui::StatelessWidget {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace app
