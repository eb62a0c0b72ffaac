#pragma once

#include <optional>
#include <string>

#include "platform/ui/painting/color.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"

namespace app {

// The live count-down of a time-limited gadget: "限时送出，" and the time left, once a second;
// "限时礼物超时，已过期" once the moment is reached (or cannot be read), when it stops.
// `backdrop` is the gift colour under it (opaque): the text keeps its white only where it reads
// there; none: white.
class DownCountWidget : public ui::StatefulWidget {
 public:
  explicit DownCountWidget(std::string expireTime, std::optional<ui::Color> backdrop = {},
                           ui::KeyPtr key = {})
      : StatefulWidget(std::move(key)), expireTime(std::move(expireTime)), backdrop(backdrop) {}
  std::unique_ptr<ui::StateBase> createState() const override;

  std::string expireTime;
  std::optional<ui::Color> backdrop;
};

}  // namespace app
