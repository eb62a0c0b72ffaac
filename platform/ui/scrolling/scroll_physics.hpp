#pragma once
// How a scroll position answers the user: how drags map to offsets, what happens at the ends,
// and which motion follows a release. Physics chain: each one defers what it does not decide
// to its parent.
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/scrolling/scroll_metrics.hpp"
#include "platform/ui/scrolling/simulation.hpp"
#include "platform/ui/scrolling/spring_simulation.hpp"

namespace ui {

class ScrollPhysics;
using ScrollPhysicsPtr = std::shared_ptr<const ScrollPhysics>;

class ScrollPhysics {
 public:
  explicit ScrollPhysics(ScrollPhysicsPtr parent = nullptr) : parent_(std::move(parent)) {}
  virtual ~ScrollPhysics() = default;
  ScrollPhysics(const ScrollPhysics&) = delete;
  ScrollPhysics& operator=(const ScrollPhysics&) = delete;

  const ScrollPhysicsPtr& parent() const { return parent_; }
  // This chain with `ancestor` appended after its last link.
  ScrollPhysicsPtr applyTo(const ScrollPhysicsPtr& ancestor) const {
    return copyWithParent(buildParent(ancestor));
  }
  ScrollPhysicsPtr buildParent(const ScrollPhysicsPtr& ancestor) const {
    return parent_ ? parent_->applyTo(ancestor) : ancestor;
  }
  // The same physics over another parent.
  virtual ScrollPhysicsPtr copyWithParent(ScrollPhysicsPtr parent) const;

  // The change of offset a drag by `offset` makes (resistance past the ends, for instance).
  virtual double applyPhysicsToUserOffset(const ScrollMetrics& position, double offset) const;
  // Whether the user may drag at all.
  virtual bool shouldAcceptUserOffset(const ScrollMetrics& position) const;
  // The part of a move to `value` that is refused (overscroll); 0 when it is allowed whole.
  virtual double applyBoundaryConditions(const ScrollMetrics& position, double value) const;
  // The offset to take after the content or viewport changed size.
  virtual double adjustPositionForNewDimensions(const ScrollMetrics& oldPosition,
                                                const ScrollMetrics& newPosition, bool isScrolling,
                                                double velocity) const;
  // The motion after a release at `velocity` (pixels per second, towards larger offsets);
  // nothing to come to rest at once.
  virtual std::unique_ptr<Simulation> createBallisticSimulation(const ScrollMetrics& position,
                                                                double velocity) const;

  virtual SpringDescription spring() const;
  virtual Tolerance toleranceFor(const ScrollMetrics& metrics) const;
  virtual double minFlingDistance() const;
  virtual double minFlingVelocity() const;
  virtual double maxFlingVelocity() const;
  // Velocity kept from a fling that a new drag interrupts.
  virtual double carriedMomentum(double existingVelocity) const;
  // Distance a drag must go before it moves the content (none: it moves at once).
  virtual std::optional<double> dragStartDistanceMotionThreshold() const;
  virtual bool allowImplicitScrolling() const { return true; }
  virtual std::string name() const { return "ScrollPhysics"; }
  // The names of the chain, "BouncingScrollPhysics -> RangeMaintainingScrollPhysics".
  std::string describeChain() const;

  // The platform's default chain: bouncing ends over range maintenance.
  static ScrollPhysicsPtr platformDefault();

 private:
  ScrollPhysicsPtr parent_;
};

// Lets the user drag even when the content fits (needed for pull-to-refresh on short lists).
class AlwaysScrollableScrollPhysics final : public ScrollPhysics {
 public:
  using ScrollPhysics::ScrollPhysics;
  ScrollPhysicsPtr copyWithParent(ScrollPhysicsPtr parent) const override;
  bool shouldAcceptUserOffset(const ScrollMetrics&) const override { return true; }
  std::string name() const override { return "AlwaysScrollableScrollPhysics"; }
};

// Ignores the user; the position still moves from code.
class NeverScrollableScrollPhysics final : public ScrollPhysics {
 public:
  using ScrollPhysics::ScrollPhysics;
  ScrollPhysicsPtr copyWithParent(ScrollPhysicsPtr parent) const override;
  bool shouldAcceptUserOffset(const ScrollMetrics&) const override { return false; }
  bool allowImplicitScrolling() const override { return false; }
  std::string name() const override { return "NeverScrollableScrollPhysics"; }
};

// Keeps a resting position inside the new range when the content changes size under it.
class RangeMaintainingScrollPhysics final : public ScrollPhysics {
 public:
  using ScrollPhysics::ScrollPhysics;
  ScrollPhysicsPtr copyWithParent(ScrollPhysicsPtr parent) const override;
  double adjustPositionForNewDimensions(const ScrollMetrics& oldPosition,
                                        const ScrollMetrics& newPosition, bool isScrolling,
                                        double velocity) const override;
  std::string name() const override { return "RangeMaintainingScrollPhysics"; }
};

}  // namespace ui
