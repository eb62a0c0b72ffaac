#pragma once
// A rectangular area that responds to touch with ink: a highlight while pressed and a splash
// from the touch point, made by the splash factory. The ink is painted over the child.
#include <functional>
#include <optional>

#include "platform/ui/painting/color.hpp"
#include "platform/ui/widgets/ink_feature.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"

namespace ui {

struct InkWellArgs {
  KeyPtr key = {};
  std::function<void()> onTap = {};
  std::function<void()> onTapDown = {};
  std::function<void()> onTapCancel = {};
  // True while a finger is down on it (after tap down), false when it lifts or leaves.
  std::function<void(bool)> onHighlightChanged = {};
  // None: no highlight / no splash.
  std::optional<Color> highlightColor = {};
  std::optional<Color> splashColor = {};
  // None: no splash.
  InkFeatureFactoryPtr splashFactory = {};
  std::optional<BorderRadius> borderRadius = {};
  std::optional<double> radius = {};
  bool containedInkWell = true;
  // Without any callback the well is disabled and shows no ink.
  bool enabled = true;
  WidgetPtr child = {};
};

class InkWell : public WidgetWith<StatefulWidget, InkWellArgs> {
 public:
  using WidgetWith::WidgetWith;
  std::unique_ptr<StateBase> createState() const override;
};

}  // namespace ui
