/*
 * Passes the semantics widgets' settings to their render objects. Creation and update of Semantics
 * share annotationsOf, so both give the same values; MergeSemantics has nothing to update.
 */
#include "platform/ui/widgets/semantics.hpp"

#include "platform/ui/rendering/render_semantics.hpp"

namespace ui {

namespace {
RenderSemanticsAnnotations::Annotations annotationsOf(const Semantics& w) {
  // The values are matched by position, and a missing label becomes the same as an empty one.
  return {w.label.value_or(""), w.button, w.excludeSemantics};
}
}  // namespace

std::unique_ptr<RenderObject> Semantics::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderSemanticsAnnotations>(annotationsOf(*this));
}

void Semantics::updateRenderObject(BuildContext&, RenderObject& r) const {
  static_cast<RenderSemanticsAnnotations&>(r).setAnnotations(annotationsOf(*this));
}

std::unique_ptr<RenderObject> MergeSemantics::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderMergeSemantics>();
}

}  // namespace ui
