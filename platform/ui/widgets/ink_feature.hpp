#pragma once
// Touch feedback drawn over a widget: ink features live in an ink controller (the InkWell that
// shows them), which paints them over its child and asks them to confirm or cancel as the
// gesture goes. A factory makes the splashes, so a widget can bring its own kind of splash.
#include <functional>
#include <memory>
#include <optional>

#include "platform/ui/foundation/geometry.hpp"
#include "platform/ui/painting/canvas.hpp"
#include "platform/ui/painting/color.hpp"
#include "platform/ui/scheduler/ticker_provider.hpp"

namespace ui {

class InkFeature;

// What ink features draw into.
class InkController {
 public:
  virtual ~InkController() = default;
  virtual void addInkFeature(std::unique_ptr<InkFeature> feature) = 0;
  // Destroys the feature (it must not be used afterwards).
  virtual void removeInkFeature(InkFeature& feature) = 0;
  virtual void markNeedsPaint() = 0;
  // Animations of the features tick on this provider.
  virtual TickerProvider& vsync() = 0;
};

class InkFeature {
 public:
  explicit InkFeature(InkController& controller) : controller_(controller) {}
  virtual ~InkFeature() = default;
  InkFeature(const InkFeature&) = delete;
  InkFeature& operator=(const InkFeature&) = delete;
  // Paints in the controller's coordinates (the reference box's origin at 0, 0).
  virtual void paintFeature(Canvas& canvas) const = 0;

 protected:
  InkController& controller() const { return controller_; }
  // Leaves the controller, which destroys this feature: return at once after calling it.
  void dispose() { controller_.removeInkFeature(*this); }

 private:
  InkController& controller_;
};

// A feature that reacts to the gesture that made it.
class InteractiveInkFeature : public InkFeature {
 public:
  InteractiveInkFeature(InkController& controller, Color color)
      : InkFeature(controller), color_(color) {}
  // The tap was accepted / abandoned.
  virtual void confirm() {}
  virtual void cancel() {}
  Color color() const { return color_; }
  void setColor(Color c) {
    color_ = c;
    controller().markNeedsPaint();
  }

 private:
  Color color_;
};

// What a splash is made from.
struct InkSplashParams {
  // The box the ink belongs to, in the controller's coordinates.
  Size referenceBoxSize = {};
  Offset position = {};
  Color color = {};
  // Confined to the reference box.
  bool containedInkWell = false;
  std::optional<BorderRadius> borderRadius = {};
  // None: the factory's own choice.
  std::optional<double> radius = {};
  // Clip of a contained splash (none: the reference box, rounded by borderRadius).
  std::function<Rect()> rectCallback = {};
};

class InteractiveInkFeatureFactory {
 public:
  virtual ~InteractiveInkFeatureFactory() = default;
  // The splash, already added to the controller; it removes itself when done.
  virtual InteractiveInkFeature& create(InkController& controller,
                                        const InkSplashParams& params) const = 0;
};
using InkFeatureFactoryPtr = std::shared_ptr<const InteractiveInkFeatureFactory>;

}  // namespace ui
