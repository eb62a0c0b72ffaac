#pragma once
// The place in a scroll view where a header with the locator position is drawn: put it right
// after the pinned headers (or first). A pull opens a gap before it (below the pinned headers,
// which stay put); the header is drawn into that gap, bottom-aligned, and takes no room of its
// own, since the held room of a running refresh is the pull the view keeps open.
#include "platform/ui/widgets/stateless_widget.hpp"

namespace refresh {

struct HeaderLocatorArgs {
  ui::KeyPtr key = {};
};
class HeaderLocator : public ui::WidgetWith<ui::StatelessWidget, HeaderLocatorArgs> {
 public:
  using WidgetWith::WidgetWith;
  HeaderLocator() : WidgetWith(HeaderLocatorArgs{}) {}
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace refresh
