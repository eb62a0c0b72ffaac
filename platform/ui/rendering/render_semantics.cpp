#include "platform/ui/rendering/render_semantics.hpp"

namespace ui {

void RenderSemanticsAnnotations::setAnnotations(Annotations a) {
  // Semantics are rebuilt after every frame; a change needs no layout or paint, only a frame.
  if (a == annotations_) return;
  annotations_ = std::move(a);
  markNeedsPaint();
}

void RenderSemanticsAnnotations::describeSemanticsConfiguration(
    SemanticsConfiguration& config) const {
  config.label = annotations_.label;
  config.setFlag(SemanticsFlag::isButton, annotations_.button);
  config.excludesDescendants = annotations_.excludeSemantics;
}

}  // namespace ui
