/*
 * Draws the footer of a list that loads more rows. NMBRefreshFooter hands the indicator state and
 * its own options to NMBRefreshFooterWidget, which picks one form by testing in a fixed order: the
 * retry text, the end mark, nothing at all, and last the loading mark, whose height follows the
 * pull.
 */
#include "module/widgets/refresh/nmb_refresh_footer.hpp"

#include <algorithm>
#include <cmath>

#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/widgets/refresh/nmb_refresh_end_mark.hpp"
#include "module/widgets/refresh/nmb_refresh_header.hpp"
#include "module/widgets/refresh/refresh_loading.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {

refresh::IndicatorSettings NMBRefreshFooter::settingsFor(refresh::IndicatorPosition position) {
  return refresh::IndicatorSettings{.triggerOffset = 50,
                                    .clamping = false,
                                    .processedDuration = runtime::Duration(0),
                                    .position = position,
                                    .infiniteOffset = 300};
}

ui::WidgetPtr NMBRefreshFooter::build(ui::BuildContext&,
                                      const refresh::IndicatorState& state) const {
  return ui::make<NMBRefreshFooterWidget>(
      {.state = state, .showEndMark = showEndMark, .onRetry = onRetry});
}

ui::WidgetPtr NMBRefreshFooterWidget::build(ui::BuildContext& context) const {
  const bool noMore = state.result == refresh::IndicatorResult::noMore;
  // A negative offset is raised to 0, as a box cannot have a negative height.
  const double offset = std::max(0.0, state.offset);
  // Ready counts as loading, so the retry text gives way before processing starts and cannot be
  // tapped again in between.
  const bool loading = state.mode == refresh::IndicatorMode::processing ||
                       state.mode == refresh::IndicatorMode::ready;
  // A set onRetry is what brings up the failed text; the state's result is checked only for
  // noMore. The caller therefore has to leave onRetry unset when there is nothing to retry.
  if (onRetry && !noMore && !loading) {
    // The box is at least 50 high, so the text shows without a pull: offset 0 gives 50, offset 80
    // gives 80.
    return ui::make<ui::GestureDetector>({
        .onTap = onRetry,
        .behavior = ui::HitTestBehavior::opaque,
        .child = ui::make<ui::SizedBox>({
            .height = std::max(offset, 50.0),
            .child = ui::make<ui::Center>(
                {.child = ui::make<ui::Text>(
                     kRefreshFooterFailedText,
                     ui::TextArgs{.style =
                                      NMBTextStyles::p5(NMBColors::current(context).neutral5)})}),
        }),
    });
  }
  // Aligned to the top, the mark stays next to the last row while a longer pull makes the box
  // taller.
  if (noMore && showEndMark) {
    return ui::make<ui::SizedBox>(
        {.height = std::max(offset, 50.0),
         .child = ui::make<ui::Align>(
             {.alignment = ui::Alignment::topCenter(), .child = ui::make<NMBRefreshEndMark>()})});
  }
  // noMore gets here only with showEndMark off; the footer then takes no room, even during a pull.
  if (noMore || offset == 0) return ui::make<ui::SizedBox>({.width = 0.0, .height = 0.0});
  // OverflowBox lets the mark be laid out at its full height, and ClipRect cuts off what lies
  // beyond the pull. At offset 20, the first 10 are padding and only the top 10 of the mark can
  // show.
  return ui::make<ui::SizedBox>(
      {.height = offset,
       // The mark keeps its size while the pull is still shorter than the mark.
       .child = ui::make<ui::ClipRect>(
           {.child = ui::make<ui::OverflowBox>(
                {.alignment = ui::Alignment::topCenter(),
                 .minHeight = 0.0,
                 .maxHeight = INFINITY,
                 .child = ui::make<ui::Padding>(
                     {.padding = ui::EdgeInsets::only({.top = 10}),
                      .child = ui::make<RefreshLoading>(
                          {.mode = state.mode, .progress = refreshProgress(state)})})})})});
}

}  // namespace app
