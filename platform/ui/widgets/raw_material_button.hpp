#pragma once
// A button built from its parts: a filled, rounded shape at least as large as its
// constraints, ink over it, and the child padded and centred. It reports when a finger is down
// on it (onHighlightChanged); without onPressed it is disabled.
#include <functional>
#include <optional>

#include "platform/ui/painting/color.hpp"
#include "platform/ui/rendering/box_constraints.hpp"
#include "platform/ui/rendering/render_object.hpp"
#include "platform/ui/widgets/ink_feature.hpp"
#include "platform/ui/widgets/stateless_widget.hpp"

namespace ui {

// How the material under a control is shaped (a rectangle with rounded corners).
struct RoundedRectangleBorder {
  BorderRadius borderRadius = {};
  bool operator==(const RoundedRectangleBorder&) const = default;
};

struct RawMaterialButtonArgs {
  KeyPtr key = {};
  std::function<void()> onPressed = {};
  std::function<void(bool)> onHighlightChanged = {};
  // None: transparent.
  std::optional<Color> fillColor = {};
  std::optional<Color> highlightColor = {};
  std::optional<Color> splashColor = {};
  InkFeatureFactoryPtr splashFactory = {};
  EdgeInsets padding = {};
  BoxConstraints constraints = BoxConstraints(88, INFINITY, 36, INFINITY);
  RoundedRectangleBorder shape = {};
  Clip clipBehavior = Clip::none;
  WidgetPtr child = {};
};

class RawMaterialButton : public WidgetWith<StatelessWidget, RawMaterialButtonArgs> {
 public:
  using WidgetWith::WidgetWith;
  WidgetPtr build(BuildContext& context) const override;
  bool enabled() const { return static_cast<bool>(onPressed); }
};

}  // namespace ui
