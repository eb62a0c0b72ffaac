#pragma once

#include "platform/refresh/indicator.hpp"
#include "platform/ui/widgets/stateless_widget.hpp"

namespace app {

// The module's pull-to-refresh header: triggers at 50, retracts as soon as the refresh ends,
// drawn behind the list in a 52-point area.
class NMBRefreshHeader final : public refresh::Header {
 public:
  static refresh::IndicatorSettings defaultSettings();
  NMBRefreshHeader() : Header(defaultSettings()) {}
  ui::WidgetPtr build(ui::BuildContext& context,
                      const refresh::IndicatorState& state) const override;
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
