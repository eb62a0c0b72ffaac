/*
 * Creates and updates the render objects of the lazy list widgets. The factories differ only in
 * the child delegate they wrap: a callback or a ready list. Each render object gets the element as
 * its child manager, through which layout asks for children. SliverFixedExtentList and
 * SliverFillViewport share one render class and differ in whether they hand it an extent or a
 * viewport fraction.
 */
#include "platform/ui/scrolling/sliver_list.hpp"

#include "platform/ui/scrolling/render_sliver_list.hpp"

namespace ui {

std::shared_ptr<const SliverList> SliverList::builder(IndexedWidgetBuilder builder,
                                                      std::optional<int> itemCount, KeyPtr key) {
  return make<SliverList>(
      {.key = std::move(key),
       .delegate = std::make_shared<SliverChildBuilderDelegate>(std::move(builder), itemCount)});
}

std::shared_ptr<const SliverList> SliverList::list(WidgetList children, KeyPtr key) {
  return make<SliverList>(
      {.key = std::move(key),
       .delegate = std::make_shared<SliverChildListDelegate>(std::move(children))});
}

std::unique_ptr<RenderObject> SliverList::createRenderObject(BuildContext& context) const {
  return std::make_unique<RenderSliverList>(childManagerOf(context));
}

std::unique_ptr<RenderObject> SliverFixedExtentList::createRenderObject(
    BuildContext& context) const {
  return std::make_unique<RenderSliverFixedExtentList>(childManagerOf(context), itemExtent);
}

void SliverFixedExtentList::updateRenderObject(BuildContext&, RenderObject& r) const {
  // No fraction is given, so itemExtent is the setting that counts, as at creation.
  static_cast<RenderSliverFixedExtentList&>(r).setItemExtent(itemExtent, std::nullopt);
}

std::unique_ptr<RenderObject> SliverFillViewport::createRenderObject(BuildContext& context) const {
  // The extent is a placeholder 0.0 beside the fraction; updateRenderObject() must pass the same
  // pair to keep the object in this mode.
  return std::make_unique<RenderSliverFixedExtentList>(childManagerOf(context), 0.0,
                                                       viewportFraction);
}

void SliverFillViewport::updateRenderObject(BuildContext&, RenderObject& r) const {
  static_cast<RenderSliverFixedExtentList&>(r).setItemExtent(0.0, viewportFraction);
}

}  // namespace ui
