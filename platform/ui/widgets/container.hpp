/*
 * Settings left unset add no wrapper, so a Container given just a child builds to that child.
 * Width, height and constraints merge into a single ConstrainedBox.
 */
#pragma once
// A convenience box: margin, decoration (or colour), constraints, padding, alignment and a
// transform around a child.
#include <optional>

#include "platform/ui/painting/alignment.hpp"
#include "platform/ui/painting/box_decoration.hpp"
#include "platform/ui/rendering/box_constraints.hpp"
#include "platform/ui/rendering/render_object.hpp"
#include "platform/ui/widgets/stateless_widget.hpp"

namespace ui {

struct ContainerArgs {
  KeyPtr key = {};
  std::optional<Alignment> alignment = {};
  std::optional<EdgeInsets> padding = {};
  // Painted inside the decoration, so it covers the decoration's background if both are set.
  std::optional<Color> color = {};
  std::optional<BoxDecoration> decoration = {};
  std::optional<BoxDecoration> foregroundDecoration = {};
  std::optional<double> width = {};
  std::optional<double> height = {};
  std::optional<BoxConstraints> constraints = {};
  std::optional<EdgeInsets> margin = {};
  std::optional<Matrix4> transform = {};
  // Read just when transform is set.
  std::optional<Alignment> transformAlignment = {};
  // Takes effect just with a decoration, whose shape and border radius give the clip outline.
  Clip clipBehavior = Clip::none;
  WidgetPtr child = {};
};

class Container : public WidgetWith<StatelessWidget, ContainerArgs> {
 public:
  using WidgetWith::WidgetWith;
  WidgetPtr build(BuildContext& context) const override;
};

}  // namespace ui
