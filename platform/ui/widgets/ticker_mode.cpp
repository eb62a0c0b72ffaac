/*
 * Combines a TickerMode's own flag with that of the enclosing one and publishes the result to the
 * subtree. An inherited widget carries it to those that rebuild on a change, and a shared notifier
 * carries it to tickers, which need no rebuild.
 */
#include "platform/ui/widgets/ticker_mode.hpp"

#include "platform/ui/widgets/inherited_widget.hpp"

namespace ui {

namespace {

struct EffectiveTickerModeArgs {
  KeyPtr key = {};
  bool enabled = true;
  std::shared_ptr<ValueNotifier<bool>> notifier = {};
  WidgetPtr child = {};
};
class EffectiveTickerMode : public InheritedWidgetWith<EffectiveTickerModeArgs> {
 public:
  using InheritedWidgetWith::InheritedWidgetWith;
  // The notifier need not be compared, since the state keeps the same one for its whole life.
  bool updateShouldNotify(const InheritedWidget& old) const override {
    return static_cast<const EffectiveTickerMode&>(old).enabled != enabled;
  }
};

class TickerModeState : public State<TickerMode> {
 public:
  void didChangeDependencies() override { update(); }
  void didUpdateWidget(const TickerMode&) override { update(); }
  WidgetPtr build(BuildContext&) override {
    return make<EffectiveTickerMode>(
        {.enabled = notifier_->get(), .notifier = notifier_, .child = widget().child});
  }

 private:
  void update() {
    // Depends on the enclosing mode, so a change above leads back here through
    // didChangeDependencies.
    bool parent = TickerMode::of(context());
    // A disabled parent wins: parent false and own flag true give false. No setState is needed, as
    // a build follows both callers.
    notifier_->setValue(parent && widget().enabled);
  }
  std::shared_ptr<ValueNotifier<bool>> notifier_ = std::make_shared<ValueNotifier<bool>>(true);
};

}  // namespace

std::unique_ptr<StateBase> TickerMode::createState() const {
  return std::make_unique<TickerModeState>();
}

bool TickerMode::of(BuildContext& context) {
  const auto* m = context.dependOnInheritedWidgetOfExactType<EffectiveTickerMode>();
  return !m || m->enabled;
}

std::shared_ptr<ValueNotifier<bool>> TickerMode::getNotifier(BuildContext& context) {
  // Looks up without depending, so the caller is not rebuilt when the mode changes.
  const auto* m = context.getInheritedWidgetOfExactType<EffectiveTickerMode>();
  return m ? m->notifier : nullptr;
}

}  // namespace ui
