/*
 * Turns the stack views into layout widgets, building the children in list order with the stack's
 * own context. VStack and HStack share one helper and differ in axis and alignment; ZStack hands
 * over its children without priorities.
 */
#include "platform/viewkit/stacks.hpp"

#include "platform/viewkit/view_stack_layout.hpp"
#include "platform/viewkit/view_zstack_layout.hpp"

namespace viewkit {
namespace {

ui::WidgetPtr linear(StackAxis axis, double cross, std::optional<double> spacing,
                     const ViewList& content, const ViewContext& context) {
  ViewStackArgs args{
      .axis = axis, .crossAlignment = cross, .spacing = spacing.value_or(kDefaultStackSpacing)};
  for (const auto& child : content) {
    // The priority is read from the view's node because the built widget is handed over
    // separately. Both lists must grow together: entry i of one belongs to entry i of the other.
    args.priorities.push_back(child.node()->layoutPriority());
    args.children.push_back(child.build(context));
  }
  return ui::make<ViewStack>(std::move(args));
}

}  // namespace

ui::WidgetPtr VStack::build(const ViewContext& context) const {
  return linear(StackAxis::vertical, Alignment::factor(alignment), spacing, content, context);
}

ui::WidgetPtr HStack::build(const ViewContext& context) const {
  return linear(StackAxis::horizontal, Alignment::factor(alignment), spacing, content, context);
}

ui::WidgetPtr ZStack::build(const ViewContext& context) const {
  ui::WidgetList children;
  for (const auto& child : content) children.push_back(child.build(context));
  return ui::make<ViewZStack>({.alignment = alignment.toUi(), .children = std::move(children)});
}

ui::WidgetPtr Spacer::build(const ViewContext&) const {
  // A spacer without a minimum keeps at least 8 points, the same constant as the default spacing.
  return ui::make<ViewSpacer>({.minLength = minLength.value_or(kDefaultStackSpacing)});
}

}  // namespace viewkit
