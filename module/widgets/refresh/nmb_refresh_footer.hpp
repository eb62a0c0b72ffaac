#pragma once

#include <functional>

#include "platform/refresh/indicator.hpp"
#include "platform/ui/widgets/stateless_widget.hpp"

namespace app {

// The module's load-more footer: triggers at 50, starts loading by itself when the end of the
// list comes within 300, and can end the list with the end mark once nothing more comes. Given
// `onRetry`, it shows that the last load failed (while no load runs); a tap on it calls onRetry.
class NMBRefreshFooter final : public refresh::Footer {
 public:
  static refresh::IndicatorSettings settingsFor(refresh::IndicatorPosition position);
  explicit NMBRefreshFooter(
      refresh::IndicatorPosition position = refresh::IndicatorPosition::behind,
      bool showEndMark = false, std::function<void()> onRetry = {})
      : Footer(settingsFor(position)), showEndMark(showEndMark), onRetry(std::move(onRetry)) {}
  ui::WidgetPtr build(ui::BuildContext& context,
                      const refresh::IndicatorState& state) const override;

  const bool showEndMark;
  const std::function<void()> onRetry;
};

struct NMBRefreshFooterWidgetArgs {
  ui::KeyPtr key = {};
  refresh::IndicatorState state = {};
  bool showEndMark = false;
  std::function<void()> onRetry = {};
};

// What the footer shows after a failed load.
inline constexpr const char* kRefreshFooterFailedText = "加载失败，点击重试";

class NMBRefreshFooterWidget
    : public ui::WidgetWith<ui::StatelessWidget, NMBRefreshFooterWidgetArgs> {
 public:
  using WidgetWith::WidgetWith;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace app
