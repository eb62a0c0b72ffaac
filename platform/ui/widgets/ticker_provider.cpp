/*
 * Makes tickers for states and keeps them muted while the enclosing TickerMode is off. Both mixins
 * share makeTicker; the single one also refuses a second call.
 */
#include "platform/ui/widgets/ticker_provider.hpp"

#include "platform/runtime/errors.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"
#include "platform/ui/widgets/ticker_mode.hpp"

namespace ui {

namespace {

// A ticker that follows the TickerMode of the state that made it.
class StateTicker final : public Ticker {
 public:
  using Ticker::Ticker;
  // Held by the ticker itself, because the listener has a raw pointer to it and must not outlive
  // it.
  ListenerHandle mode;
};

std::unique_ptr<Ticker> makeTicker(TickerProvider* provider, TickerCallback onTick) {
  auto ticker = std::make_unique<StateTicker>(std::move(onTick));
  auto* state = dynamic_cast<StateBase*>(provider);
  // A provider that is not a mounted State gets a ticker that follows no mode.
  if (state && state->mounted()) {
    if (auto notifier = TickerMode::getNotifier(state->context())) {
      // Applies the present value; the listener below handles later changes.
      ticker->setMuted(!notifier->get());
      StateTicker* raw = ticker.get();
      // Weak, because a listener that owned its own notifier would keep it alive in a cycle.
      std::weak_ptr<ValueNotifier<bool>> weak = notifier;
      ticker->mode = notifier->listen([raw, weak] {
        if (auto n = weak.lock()) raw->setMuted(!n->get());
      });
    }
  }
  return ticker;
}

}  // namespace

std::unique_ptr<Ticker> SingleTickerProviderStateMixin::createTicker(TickerCallback onTick) {
  if (created_)
    throw runtime::StateError(
        "SingleTickerProviderStateMixin can make only one ticker; use TickerProviderStateMixin");
  // Stays set even after the ticker is destroyed, so a state gets one ticker in its lifetime.
  created_ = true;
  return makeTicker(this, std::move(onTick));
}

std::unique_ptr<Ticker> TickerProviderStateMixin::createTicker(TickerCallback onTick) {
  return makeTicker(this, std::move(onTick));
}

}  // namespace ui
