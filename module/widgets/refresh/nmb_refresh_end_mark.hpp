#pragma once

#include "platform/ui/widgets/stateless_widget.hpp"

namespace app {

struct NMBRefreshEndMarkArgs {
  ui::KeyPtr key = {};
};

// The end-of-list image, in the platform's appearance (not the module's theme).
class NMBRefreshEndMark : public ui::WidgetWith<ui::StatelessWidget, NMBRefreshEndMarkArgs> {
 public:
  using WidgetWith::WidgetWith;
  NMBRefreshEndMark() : WidgetWith(NMBRefreshEndMarkArgs{}) {}
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  static constexpr const char* kLightImage = "assets/images/ic_thend_label.png";
  static constexpr const char* kDarkImage = "assets/images/ic_thend_label_dark.png";
};

}  // namespace app
