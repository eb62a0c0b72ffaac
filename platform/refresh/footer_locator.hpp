#pragma once
// The place in a scroll view where a footer with the locator position is drawn: put it after
// the last sliver. It takes room in the content while its footer holds some (a load running, or
// an end mark), and draws into the room revealed past the end while the list is pulled.
#include "platform/ui/widgets/stateless_widget.hpp"

namespace refresh {

struct FooterLocatorArgs {
  ui::KeyPtr key = {};
};
class FooterLocator : public ui::WidgetWith<ui::StatelessWidget, FooterLocatorArgs> {
 public:
  using WidgetWith::WidgetWith;
  FooterLocator() : WidgetWith(FooterLocatorArgs{}) {}
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace refresh
