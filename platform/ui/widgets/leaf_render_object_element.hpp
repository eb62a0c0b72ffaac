#pragma once
// The element of a render-object widget without children.
#include "platform/ui/widgets/render_object_element.hpp"

namespace ui {

class LeafRenderObjectElement : public RenderObjectElement {};

}  // namespace ui
