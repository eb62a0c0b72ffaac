/*
 * Connects the flex widgets to RenderFlex: Flex hands over its settings, while Flexible and
 * Expanded write their share into the parent data of their child's render object.
 */
#include "platform/ui/widgets/flex.hpp"

#include "platform/runtime/errors.hpp"
#include "platform/ui/widgets/basic.hpp"

namespace ui {

std::unique_ptr<RenderObject> Flex::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderFlex>(
      RenderFlex::Config{direction, mainAxisAlignment, mainAxisSize, crossAxisAlignment,
                         textDirection, verticalDirection, textBaseline, clipBehavior});
}

void Flex::updateRenderObject(BuildContext&, RenderObject& r) const {
  static_cast<RenderFlex&>(r).setConfig({direction, mainAxisAlignment, mainAxisSize,
                                         crossAxisAlignment, textDirection, verticalDirection,
                                         textBaseline, clipBehavior});
}

void applyFlexParentData(RenderObject& ro, int flex, FlexFit fit, const char* name) {
  // Missing parent data fails the cast just like data of another type, so both end in the error.
  auto* d = dynamic_cast<FlexParentData*>(ro.parentData());
  if (!d)
    throw runtime::StateError(std::string("Incorrect use of ParentDataWidget: ") + name +
                              " must be a child of a Row, Column or Flex");
  // Writing the same values again must not cause a layout, since rebuilds often repeat them.
  if (d->flex == flex && d->fit == fit) return;
  d->flex = flex;
  d->fit = fit;
  // The parent divides the room among its children, so the layout request goes to it and not to
  // ro.
  if (auto* p = ro.parent()) p->markNeedsLayout();
}

void Flexible::applyParentData(RenderObject& ro) const {
  applyFlexParentData(ro, flex, fit, "Flexible");
}
void Expanded::applyParentData(RenderObject& ro) const {
  applyFlexParentData(ro, flex, FlexFit::tight, "Expanded");
}

WidgetPtr Spacer::build(BuildContext&) const {
  return make<Expanded>({.flex = flex, .child = SizedBox::shrink()});
}

}  // namespace ui
