/*
 * Supplies printable names for the indicator enums and the build step of the indicators that are
 * drawn by a callback.
 */
#include "platform/refresh/indicator.hpp"

#include "platform/ui/widgets/basic.hpp"

namespace refresh {

const char* toString(IndicatorMode mode) {
  switch (mode) {
    case IndicatorMode::inactive:
      return "IndicatorMode.inactive";
    case IndicatorMode::drag:
      return "IndicatorMode.drag";
    case IndicatorMode::armed:
      return "IndicatorMode.armed";
    case IndicatorMode::ready:
      return "IndicatorMode.ready";
    case IndicatorMode::processing:
      return "IndicatorMode.processing";
    case IndicatorMode::processed:
      return "IndicatorMode.processed";
    case IndicatorMode::done:
      return "IndicatorMode.done";
  }
  // Reached only by a value outside the enumerators, for instance one cast from an integer, so the
  // caller still gets a valid string.
  return "IndicatorMode.?";
}

const char* toString(IndicatorResult result) {
  switch (result) {
    case IndicatorResult::none:
      return "IndicatorResult.none";
    case IndicatorResult::success:
      return "IndicatorResult.success";
    case IndicatorResult::fail:
      return "IndicatorResult.fail";
    case IndicatorResult::noMore:
      return "IndicatorResult.noMore";
  }
  return "IndicatorResult.?";
}

ui::WidgetPtr BuilderHeader::build(ui::BuildContext& context, const IndicatorState& state) const {
  // An empty std::function would throw when called, so a header constructed without a builder
  // draws an empty box instead.
  return builder_ ? builder_(context, state) : ui::SizedBox::shrink();
}

ui::WidgetPtr BuilderFooter::build(ui::BuildContext& context, const IndicatorState& state) const {
  // The same guard as for the header.
  return builder_ ? builder_(context, state) : ui::SizedBox::shrink();
}

}  // namespace refresh
