#pragma once

#include "platform/refresh/indicator.hpp"
#include "platform/ui/widgets/stateless_widget.hpp"

namespace app {

// The module's pull-to-refresh header: triggers at 50, retracts as soon as the refresh ends,
// drawn behind the list in a 52-point area. Lists under pinned tabs draw it at a header locator
// after the tabs instead, where the pull opens its gap.
class NMBRefreshHeader final : public refresh::Header {
 public:
  static refresh::IndicatorSettings defaultSettings();
  explicit NMBRefreshHeader(
      refresh::IndicatorPosition position = refresh::IndicatorPosition::behind)
      : Header(settingsFor(position)) {}
  ui::WidgetPtr build(ui::BuildContext& context,
                      const refresh::IndicatorState& state) const override;

 private:
  static refresh::IndicatorSettings settingsFor(refresh::IndicatorPosition position);
};

struct NMBRefreshHeaderWidgetArgs {
  ui::KeyPtr key = {};
  refresh::IndicatorState state = {};
};

// A box as tall as the pull plus 52 with the loading mark at its bottom edge, so the mark rides
// just above the top of the list.
class NMBRefreshHeaderWidget
    : public ui::WidgetWith<ui::StatelessWidget, NMBRefreshHeaderWidgetArgs> {
 public:
  using WidgetWith::WidgetWith;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// How far a pull has come toward the trigger distance, at most 1 (0 for a broken setting).
double refreshProgress(const refresh::IndicatorState& state);

}  // namespace app
