/*
 * Stacks an optional title, an optional message and the child in a list over the action bar. The
 * base class stores the child, the actions and the height type; build here replaces the base
 * layout and calls the same NMBAlert helpers itself.
 */
#include "module/widgets/alert/nmb_common_alert_content.hpp"

#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/widgets/alert/nmb_alert.hpp"
#include "platform/ui/scrolling/scroll_view.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {

// A null child becomes an empty box at this point, so build can add the child without a check. The
// base takes only the fields it needs, and title and message are still intact when the members
// below move them.
NMBCommonAlertContent::NMBCommonAlertContent(Args args)
    : NMBBaseAlertContent(
          {.key = std::move(args.key),
           .child = args.child ? std::move(args.child) : ui::WidgetPtr(ui::make<ui::SizedBox>({})),
           .actions = std::move(args.actions),
           .showSeparators = true,
           .heightType = args.heightType}),
      title(std::move(args.title)),
      message(std::move(args.message)),
      textAlign(args.textAlign) {}

ui::WidgetPtr NMBCommonAlertContent::build(ui::BuildContext& context) const {
  const NMBColors& colors = NMBColors::current(context);
  const bool hasTitle = !title.empty();
  const bool hasMessage = !message.empty();
  ui::WidgetList entries;
  if (hasTitle) {
    // A title alone closes with 24 below it; with a message the gap is 12, as the message then
    // adds no top padding of its own.
    entries.push_back(ui::make<ui::Container>({
        .padding = ui::EdgeInsets::fromLTRB(12, 12, 12, hasMessage ? 12 : 24),
        .width = ui::MediaQuery::sizeOf(context).width,
        .child = ui::make<ui::Text>(
            title, {.style = NMBTextStyles::h3(colors.neutral1), .textAlign = textAlign}),
    }));
  }
  if (hasMessage) {
    entries.push_back(ui::make<ui::Padding>({
        .padding = ui::EdgeInsets::fromLTRB(12, hasTitle ? 0 : 24, 12, 12),
        .child =
            ui::make<ui::Text>(message, {.style = hasTitle ? NMBTextStyles::p5(colors.neutral4)
                                                           : NMBTextStyles::h3(colors.neutral1),
                                         .textAlign = textAlign}),
    }));
  }
  entries.push_back(child);
  // The margin stays fixed while the list's padding scrolls with the entries. Without a title the
  // message therefore starts 12 + 12 + 24 = 48 below the top of the body. The list shrinks to its
  // entries instead of filling the height it is offered.
  auto body = ui::make<ui::Container>({
      .margin = ui::EdgeInsets::only({.top = 12}),
      .child = ui::make<ui::ListView>({.shrinkWrap = true,
                                       .padding = ui::EdgeInsets::only({.top = 12, .bottom = 24}),
                                       .children = std::move(entries)}),
  });
  return NMBAlert::alertContent(
      body, context, heightType,
      {.actionsContent = NMBAlert::actionsWidget(context, actions, showSeparators)});
}

}  // namespace app
