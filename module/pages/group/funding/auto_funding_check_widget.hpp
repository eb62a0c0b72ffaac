#pragma once

#include <functional>

#include "platform/ui/widgets/stateful_widget.hpp"

namespace app {

// The automatic-renewal check of the open-channel alert; it starts checked.
class AutoFundingCheckWidget : public ui::StatefulWidget {
 public:
  explicit AutoFundingCheckWidget(std::function<void(bool)> onChanged)
      : onChanged(std::move(onChanged)) {}
  std::unique_ptr<ui::StateBase> createState() const override;

  std::function<void(bool)> onChanged;
};

}  // namespace app
