#pragma once

#include <string>

#include "platform/ui/widgets/stateless_widget.hpp"

namespace app {

// The page of a route whose feature is not part of this build: it names the page and shows the
// URL it was opened with (from its route arguments).
class PlaceholderPage : public ui::StatelessWidget {
 public:
  // A sheet is what an alert route shows: a card at the bottom, not a whole page.
  explicit PlaceholderPage(std::string pageName, bool sheet = false)
      : pageName(std::move(pageName)), sheet(sheet) {}
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  std::string pageName;
  bool sheet;
};

}  // namespace app
