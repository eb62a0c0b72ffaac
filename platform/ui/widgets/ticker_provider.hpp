#pragma once
// Ticker providers for states that run animations: one ticker, or any number.
#include <memory>

#include "platform/ui/scheduler/ticker_provider.hpp"

namespace ui {

// Mix into a State that owns exactly one AnimationController. A second ticker is a StateError.
class SingleTickerProviderStateMixin : public TickerProvider {
 public:
  std::unique_ptr<Ticker> createTicker(TickerCallback onTick) override;

 private:
  bool created_ = false;
};

// Mix into a State that owns several controllers.
class TickerProviderStateMixin : public TickerProvider {
 public:
  std::unique_ptr<Ticker> createTicker(TickerCallback onTick) override;
};

}  // namespace ui
