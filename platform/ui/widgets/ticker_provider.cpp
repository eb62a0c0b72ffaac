#include "platform/ui/widgets/ticker_provider.hpp"

#include "platform/runtime/errors.hpp"

namespace ui {

std::unique_ptr<Ticker> SingleTickerProviderStateMixin::createTicker(TickerCallback onTick) {
  if (created_)
    throw runtime::StateError("SingleTickerProviderStateMixin can make only one ticker; use TickerProviderStateMixin");
  created_ = true;
  return std::make_unique<Ticker>(std::move(onTick));
}

std::unique_ptr<Ticker> TickerProviderStateMixin::createTicker(TickerCallback onTick) {
  return std::make_unique<Ticker>(std::move(onTick));
}

}  // namespace ui
