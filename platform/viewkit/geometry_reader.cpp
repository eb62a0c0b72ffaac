/*
 * Defers building to layout time: a layout builder turns the largest size its constraints allow
 * into the proxy, calls the content function with it and stacks the resulting views.
 */
#include "platform/viewkit/geometry_reader.hpp"

#include <cmath>

#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/builder.hpp"
#include "platform/ui/widgets/stack.hpp"
#include "platform/viewkit/color.hpp"

namespace viewkit {

ui::WidgetPtr GeometryReader::build(const ViewContext& context) const {
  // Function and context are captured by value, since the builder runs after this call has
  // returned and must not reach back through `this`.
  auto make = content;
  return fillingProposal(ui::make<ui::LayoutBuilder>(
      {.builder = [make, context](ui::BuildContext&, const ui::BoxConstraints& c) {
        const GeometryProxy proxy{c.biggest()};
        ui::WidgetList children;
        if (make) {
          for (const auto& view : make(proxy)) children.push_back(view.build(context));
        }
        return ui::WidgetPtr(ui::make<ui::Stack>({.alignment = ui::Alignment::topLeft(),
                                                  .fit = ui::StackFit::loose,
                                                  .clipBehavior = ui::Clip::none,
                                                  .children = std::move(children)}));
      }}));
}

}  // namespace viewkit
