#pragma once
// The element of a stateful widget: owns the State and drives its life cycle.
#include <memory>

#include "platform/ui/widgets/component_element.hpp"

namespace ui {

class StateBase;

class StatefulElement : public ComponentElement {
 public:
  explicit StatefulElement(std::unique_ptr<StateBase> state);
  ~StatefulElement() override;
  StateBase& state() const { return *state_; }
  StateBase* stateOrNull() const override { return state_.get(); }
  // Shared so that a test (or a late callback) can keep the object after dispose.
  const std::shared_ptr<StateBase>& sharedState() const { return state_; }

 protected:
  void update(WidgetPtr newWidget) override;
  void activate() override;
  void deactivate() override;
  void unmount() override;
  void didChangeDependencies() override;
  void performRebuild() override;
  void firstBuild() override;
  WidgetPtr build() override;

 private:
  std::shared_ptr<StateBase> state_;
  bool didChangeDependenciesPending_ = false;
};

}  // namespace ui
