#pragma once

#include <memory>

#include "platform/ui/scheduler/ticker.hpp"

namespace ui {

// Makes tickers for animation controllers; a widget state that animates is usually one.
class TickerProvider {
 public:
  virtual ~TickerProvider() = default;
  virtual std::unique_ptr<Ticker> createTicker(TickerCallback onTick) = 0;
};

}  // namespace ui
