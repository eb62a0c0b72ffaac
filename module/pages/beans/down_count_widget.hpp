#pragma once

#include <string>

#include "platform/ui/widgets/stateful_widget.hpp"

namespace app {

// The live count-down of a time-limited gadget: "限时送出，" and the time left, once a second;
// "限时礼物超时，已过期" once the moment is reached (or cannot be read), when it stops.
class DownCountWidget : public ui::StatefulWidget {
 public:
  explicit DownCountWidget(std::string expireTime, ui::KeyPtr key = {})
      : StatefulWidget(std::move(key)), expireTime(std::move(expireTime)) {}
  std::unique_ptr<ui::StateBase> createState() const override;

  std::string expireTime;
};

}  // namespace app
