/*
 * Builds the pull-to-refresh header from the indicator's state. The settings go to the base class
 * at construction; after that the pull offset drives both the height of the box and the progress
 * of the loading mark in it.
 */
#include "module/widgets/refresh/nmb_refresh_header.hpp"

#include <algorithm>
#include <cmath>

#include "module/widgets/refresh/refresh_loading.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/media_query.hpp"

namespace app {

namespace {
// Used both as the extent in the settings and as the box's height beyond the pull, so the two must
// change together.
constexpr double kHeaderExtent = 52;
}

refresh::IndicatorSettings NMBRefreshHeader::defaultSettings() {
  return settingsFor(refresh::IndicatorPosition::behind);
}

refresh::IndicatorSettings NMBRefreshHeader::settingsFor(refresh::IndicatorPosition position) {
  return refresh::IndicatorSettings{.triggerOffset = 50,
                                    .clamping = false,
                                    .processedDuration = runtime::Duration(0),
                                    .position = position,
                                    .extent = kHeaderExtent};
}

ui::WidgetPtr NMBRefreshHeader::build(ui::BuildContext&,
                                      const refresh::IndicatorState& state) const {
  return ui::make<NMBRefreshHeaderWidget>({.state = state});
}

double refreshProgress(const refresh::IndicatorState& state) {
  // Negating the comparison also catches a NaN trigger, and zero never reaches the division. With
  // a trigger of 50, an offset of 25 gives 0.5, while 80 gives 1.
  if (!(state.triggerOffset > 0) || !std::isfinite(state.offset)) return 0;
  return std::clamp(state.offset / state.triggerOffset, 0.0, 1.0);
}

ui::WidgetPtr NMBRefreshHeaderWidget::build(ui::BuildContext& context) const {
  const double width = ui::MediaQuery::sizeOf(context).width;
  // A pull of 30 makes the box 82 tall; a negative offset counts as 0, so the box keeps at least
  // 52.
  return ui::make<ui::ConstrainedBox>(
      {.constraints = ui::BoxConstraints(0, width, 0, INFINITY),
       .child = ui::make<ui::SizedBox>(
           {.height = std::max(0.0, state.offset) + kHeaderExtent,
            .child = ui::make<ui::Align>(
                {.alignment = ui::Alignment::bottomCenter(),
                 .child = ui::make<RefreshLoading>(
                     {.mode = state.mode, .progress = refreshProgress(state)})})})});
}

}  // namespace app
