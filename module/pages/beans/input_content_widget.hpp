#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/ui/widgets/stateful_widget.hpp"

namespace app {

// The message input sheet of the gift chooser: a field of at most 50 characters with a counter,
// and close and done buttons. Done hands the text (also the empty text) to onDone; both close
// the sheet.
class InputContentWidget : public ui::StatefulWidget {
 public:
  static constexpr int kMaxLength = 50;

  InputContentWidget(std::optional<std::string> initialMessage,
                     std::function<void(const std::string&)> onDone, ui::KeyPtr key = {})
      : StatefulWidget(std::move(key)),
        initialMessage(std::move(initialMessage)),
        onDone(std::move(onDone)) {}
  std::unique_ptr<ui::StateBase> createState() const override;

  std::optional<std::string> initialMessage;
  std::function<void(const std::string&)> onDone;
};

}  // namespace app
