#pragma once

#include <functional>
#include <string>

#include "platform/ui/widgets/stateful_widget.hpp"

namespace app {

// The count-down badge of a time-limited gadget: "限时 " and the time left, refreshed every
// second; nothing once the moment has passed (or cannot be read), when it calls onExpired once.
class BeansTimeLimitedTipWidget : public ui::StatefulWidget {
 public:
  BeansTimeLimitedTipWidget(std::string expireTime, std::function<void()> onExpired = {},
                            ui::KeyPtr key = {})
      : StatefulWidget(std::move(key)),
        expireTime(std::move(expireTime)),
        onExpired(std::move(onExpired)) {}
  std::unique_ptr<ui::StateBase> createState() const override;

  std::string expireTime;
  std::function<void()> onExpired;
};

}  // namespace app
