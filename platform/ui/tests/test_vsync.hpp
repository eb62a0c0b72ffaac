#pragma once
// The ticker provider of the tests that drive animations frame by frame themselves.
#include <memory>
#include <utility>

#include "platform/ui/scheduler/ticker.hpp"
#include "platform/ui/scheduler/ticker_provider.hpp"

namespace ui::testing {

class TestVSync : public TickerProvider {
 public:
  std::unique_ptr<Ticker> createTicker(TickerCallback onTick) override {
    return std::make_unique<Ticker>(std::move(onTick));
  }
};

}  // namespace ui::testing
