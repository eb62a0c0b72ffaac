/*
 * Builds a demo row that writes its number to the debug log when tapped. The filler makes the text
 * long enough to exercise the two-line limit with its ellipsis.
 */
#include "module/pages/demos/test_item.hpp"

#include <string>

#include "platform/runtime/debug_print.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {
namespace {

const char* const kFiller =
    " sfasfasfdsafasfdasfadsfsfasfasfdsafasfdasfadsfsfasfasfdsafasfdasfadsfsfasfasfdsafasfdasfads"
    "fasfdasfdsafadsfasfasfasdf";

}  // namespace

ui::WidgetPtr TestItem::build(ui::BuildContext&) const {
  // The tap handler captures this copy of the number and not the widget, so it does not depend on
  // the widget's lifetime.
  const std::int64_t n = number;
  return ui::make<ui::GestureDetector>({
      .onTap = [n] { runtime::debugPrint("click item " + std::to_string(n)); },
      .behavior = ui::HitTestBehavior::opaque,
      .child = ui::make<ui::Padding>({
          .padding = ui::EdgeInsets::all(15),
          .child = ui::make<ui::Text>(
              std::to_string(n) + kFiller,
              ui::TextArgs{.overflow = ui::TextOverflow::ellipsis, .maxLines = 2}),
      }),
  });
}

}  // namespace app
