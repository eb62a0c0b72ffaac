#pragma once
// Turns the tickers of a subtree off (a route covered by an opaque one): its animations keep
// their time but stop asking for frames.
#include <memory>

#include "platform/ui/foundation/value_notifier.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"

namespace ui {

struct TickerModeArgs {
  KeyPtr key = {};
  bool enabled = true;
  WidgetPtr child = {};
};

class TickerMode : public WidgetWith<StatefulWidget, TickerModeArgs> {
 public:
  using WidgetWith::WidgetWith;
  std::unique_ptr<StateBase> createState() const override;
  // Whether tickers are enabled here (true without any TickerMode above).
  static bool of(BuildContext& context);
  // A notifier of that value, for tickers that must follow it (none without a TickerMode above).
  static std::shared_ptr<ValueNotifier<bool>> getNotifier(BuildContext& context);
};

}  // namespace ui
