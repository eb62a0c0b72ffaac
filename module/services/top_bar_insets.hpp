#pragma once

#include <cstddef>
#include <optional>

#include "module/services/nmb_method_channel_handler.hpp"
#include "platform/ui/foundation/geometry.hpp"
#include "platform/ui/foundation/value_notifier.hpp"

namespace app {

// The space the host's own bar and the status bar take above the module (logical pixels).
struct TopBarInsets {
  double top = 0;
  double leading = 0;
  double trailing = 0;

  bool operator==(const TopBarInsets&) const = default;
  std::size_t hash() const;

  // Insets when the value is a map whose "top", "leading" and "trailing" are all numbers, each
  // finite and within the view (top within its height, the others within its width); anything
  // else is no insets, so a bar is never laid out off the screen.
  static std::optional<TopBarInsets> fromMap(const channels::Value& value);
  static std::optional<TopBarInsets> fromMap(const channels::Value& value, ui::Size view);
  // The insets the host last reported; none until it first does.
  static ui::ValueNotifier<std::optional<TopBarInsets>>& current();
  static void resetForTesting();
};

// Takes "container.topBarInsetsChanged" from the host.
class TopBarInsetsMethodHandler : public NMBMethodChannelHandler {
 public:
  static void prepare();
  bool canHandleMethodCall(const channels::MethodCall& call) override;
  runtime::Future<channels::Value> handleMethodCall(const channels::MethodCall& call) override;
  std::string toString() const override;
};

}  // namespace app
