#pragma once

#include <string>

#include "platform/ui/widgets/stateless_widget.hpp"

namespace app {

// The page of a route whose feature is not part of this build: it names the page and shows the
// URL it was opened with (from its route arguments).
class PlaceholderPage : public ui::StatelessWidget {
 public:
  explicit PlaceholderPage(std::string pageName) : pageName(std::move(pageName)) {}
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  std::string pageName;
};

}  // namespace app
