#pragma once
// Header and footer indicators of the pull-to-refresh component: their settings, the state they
// are drawn for, and the base classes an app derives its own indicators from.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/clock.hpp"
#include "platform/ui/scrolling/axis_direction.hpp"
#include "platform/ui/widgets/element.hpp"

namespace refresh {

// Where an indicator is in its cycle.
enum class IndicatorMode {
  inactive,    // nothing pulled
  drag,        // pulled, short of the trigger offset
  armed,       // pulled past the trigger offset: releasing starts the task
  ready,       // released: settling at the trigger offset
  processing,  // the refresh or load runs
  processed,   // finished: the result is shown for processedDuration
  done,        // going back
};

enum class IndicatorResult { none, success, fail, noMore };

// Where the indicator is drawn: behind the content (seen where the content is pulled away),
// above it, or at a HeaderLocator / FooterLocator sliver placed in the scroll view (a header
// there shows in the gap a pull opens below pinned headers).
enum class IndicatorPosition { behind, above, locator };

struct IndicatorSettings {
  // How far the content must be pulled to trigger, and where it is held while the task runs.
  double triggerOffset = 70;
  // Keep the content at its edge and move only the indicator.
  bool clamping = false;
  // How long the finished state (the result) stays before the indicator goes back.
  runtime::Duration processedDuration = runtime::seconds(1);
  IndicatorPosition position = IndicatorPosition::above;
  // Footers: start loading by themselves when the end comes within this distance of the view.
  std::optional<double> infiniteOffset = {};
  // The height of the indicator's drawing.
  double extent = 60;
};

const char* toString(IndicatorMode mode);
const char* toString(IndicatorResult result);

// What an indicator is drawn for.
struct IndicatorState {
  IndicatorMode mode = IndicatorMode::inactive;
  // How far the content is pulled away from its edge (at least the trigger offset while held).
  double offset = 0;
  IndicatorResult result = IndicatorResult::none;
  double triggerOffset = 70;
  double extent = 60;
  IndicatorPosition position = IndicatorPosition::above;
  runtime::Duration processedDuration = runtime::Duration(0);
  ui::AxisDirection axisDirection = ui::AxisDirection::down;
  bool operator==(const IndicatorState&) const = default;
};

class Indicator {
 public:
  explicit Indicator(IndicatorSettings settings) : settings_(settings) {}
  virtual ~Indicator() = default;
  Indicator(const Indicator&) = delete;
  Indicator& operator=(const Indicator&) = delete;
  const IndicatorSettings& settings() const { return settings_; }
  // The indicator's drawing for a state (rebuilt on every change of the state).
  virtual ui::WidgetPtr build(ui::BuildContext& context, const IndicatorState& state) const = 0;

 private:
  IndicatorSettings settings_;
};

class Header : public Indicator {
 public:
  using Indicator::Indicator;
};

class Footer : public Indicator {
 public:
  using Indicator::Indicator;
};

using HeaderPtr = std::shared_ptr<const Header>;
using FooterPtr = std::shared_ptr<const Footer>;
using IndicatorBuilder = std::function<ui::WidgetPtr(ui::BuildContext&, const IndicatorState&)>;

// Indicators drawn by a function.
class BuilderHeader final : public Header {
 public:
  BuilderHeader(IndicatorSettings settings, IndicatorBuilder builder)
      : Header(settings), builder_(std::move(builder)) {}
  ui::WidgetPtr build(ui::BuildContext& context, const IndicatorState& state) const override;

 private:
  IndicatorBuilder builder_;
};

class BuilderFooter final : public Footer {
 public:
  BuilderFooter(IndicatorSettings settings, IndicatorBuilder builder)
      : Footer(settings), builder_(std::move(builder)) {}
  ui::WidgetPtr build(ui::BuildContext& context, const IndicatorState& state) const override;

 private:
  IndicatorBuilder builder_;
};

}  // namespace refresh
