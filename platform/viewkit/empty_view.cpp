/*
 * Gives the empty view a zero-sized widget and makes its node the fallback for a default or null
 * AnyView.
 */
#include "platform/viewkit/empty_view.hpp"

#include "platform/ui/widgets/basic.hpp"

namespace viewkit {

ui::WidgetPtr EmptyView::build(const ViewContext&) const { return ui::SizedBox::shrink(); }

AnyView::AnyView() : node_(AnyView(EmptyView{}).node()) {}

AnyView::AnyView(std::shared_ptr<const ViewNode> node)
    : node_(node ? std::move(node) : AnyView(EmptyView{}).node()) {}

}  // namespace viewkit
