/*
 * Creates the render objects for a plain box in a sliver, a sliver that fills the remaining room
 * and a padded sliver. The latter two pass one setting at creation and again on update, so the
 * existing render object is kept; the first has none to pass.
 */
#include "platform/ui/scrolling/sliver_to_box_adapter.hpp"

#include "platform/ui/scrolling/render_sliver_persistent_header.hpp"

namespace ui {

std::unique_ptr<RenderObject> SliverToBoxAdapter::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderSliverToBoxAdapter>();
}

std::unique_ptr<RenderObject> SliverFillRemaining::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderSliverFillRemaining>(hasScrollBody);
}

void SliverFillRemaining::updateRenderObject(BuildContext&, RenderObject& r) const {
  // The cast relies on r being the object that this widget type's createRenderObject() made.
  static_cast<RenderSliverFillRemaining&>(r).setHasScrollBody(hasScrollBody);
}

std::unique_ptr<RenderObject> SliverPadding::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderSliverPadding>(padding);
}

void SliverPadding::updateRenderObject(BuildContext&, RenderObject& r) const {
  static_cast<RenderSliverPadding&>(r).setPadding(padding);
}

}  // namespace ui
