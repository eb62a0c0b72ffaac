/*
 * Builds the popup content as a centred column of tappable kinds, with the current one drawn
 * larger, darker and with a border. It keeps no choice itself: a tap passes the kind to the
 * callback and pops the popup, and the caller holds the result.
 */
#include "module/pages/demos/toast_kind_picker.hpp"

#include "platform/ui/navigation/navigator.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {

ui::WidgetPtr ToastKindPicker::build(ui::BuildContext& context) const {
  std::vector<ui::WidgetPtr> items;
  for (const auto& kind : kinds) {
    // The comparison is by text, so a current value that is not among the kinds leaves no row
    // marked.
    const bool selected = kind == current;
    // The choice is reported before the pop, and an empty callback just closes the popup. The
    // callback and the kind are copied into the handler, as the loop variable ends with its round.
    items.push_back(ui::make<ui::GestureDetector>({
        .onTap =
            [onChosen = onChosen, kind, &context] {
              if (onChosen) onChosen(kind);
              ui::Navigator::pop(context);
            },
        .behavior = ui::HitTestBehavior::opaque,
        .child = ui::make<ui::Container>({
            .alignment = ui::Alignment::center(),
            .decoration = selected ? std::optional<ui::BoxDecoration>(ui::BoxDecoration{
                                         .border = ui::Border::symmetric(
                                             ui::BorderSide::none(),
                                             ui::BorderSide{ui::Color(0x33000000), 0.5})})
                                   : std::nullopt,
            .height = kItemHeight,
            .child = ui::make<ui::Text>(
                kind, ui::TextArgs{.style = ui::TextStyle{.color = ui::Color(selected ? 0xFF000000
                                                                                      : 0xFF999999),
                                                          .fontSize = selected ? 20.0 : 17.0}}),
        }),
    }));
  }
  // The height is fixed and the column does not scroll: eight rows take 240 of the 250, and a
  // ninth would need 270.
  return ui::make<ui::Container>({
      .color = ui::Color(0xFFFFFFFF),
      .height = kHeight,
      .child = ui::make<ui::Center>(ui::make<ui::Column>({
          .mainAxisSize = ui::MainAxisSize::min,
          .children = std::move(items),
      })),
  });
}

}  // namespace app
