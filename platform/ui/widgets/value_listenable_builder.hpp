/*
 * Shows the value of a listenable through a builder function. The state subscribes in initState,
 * keeps a copy of the value, and refreshes that copy inside setState on each notification.
 */
#pragma once
// Rebuilds whenever a ValueListenable changes, with its current value.
#include <functional>
#include <memory>

#include "platform/runtime/errors.hpp"
#include "platform/ui/foundation/value_listenable.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"

namespace ui {

template <class T>
struct ValueListenableBuilderArgs {
  KeyPtr key = {};
  std::shared_ptr<ValueListenable<T>> valueListenable = {};
  std::function<WidgetPtr(BuildContext&, const T&, const WidgetPtr&)> builder = {};
  // Handed to the builder unchanged (a part that does not depend on the value).
  WidgetPtr child = {};
};

template <class T>
class ValueListenableBuilder : public WidgetWith<StatefulWidget, ValueListenableBuilderArgs<T>> {
 public:
  using WidgetWith<StatefulWidget, ValueListenableBuilderArgs<T>>::WidgetWith;

  class StateType : public State<ValueListenableBuilder<T>> {
   public:
    void initState() override { subscribe(); }
    void didUpdateWidget(const ValueListenableBuilder<T>& old) override {
      // Compares the objects, not their values, so an update with the same listenable keeps its
      // subscription.
      if (old.valueListenable != this->widget().valueListenable) {
        // Dropped first, so the old listenable can no longer trigger a rebuild. If the new one is
        // null, subscribe() throws, the element reports it, and the build goes on with the last
        // value.
        handle_.reset();
        subscribe();
      }
    }
    void dispose() override { handle_.reset(); }
    WidgetPtr build(BuildContext& context) override {
      const auto& w = this->widget();
      // Without a builder the child is shown as it is.
      return w.builder ? w.builder(context, *value_, w.child) : w.child;
    }

   private:
    void subscribe() {
      auto& l = this->widget().valueListenable;
      if (!l) throw runtime::ArgumentError("ValueListenableBuilder needs a valueListenable");
      value_ = std::make_unique<T>(l->value());
      handle_ = l->listen([this] {
        this->setState(
            [this] { value_ = std::make_unique<T>(this->widget().valueListenable->value()); });
      });
    }
    // A pointer, so T needs no default constructor. It is set from initState onwards, which
    // build() relies on.
    std::unique_ptr<T> value_;
    ListenerHandle handle_;
  };

  std::unique_ptr<StateBase> createState() const override { return std::make_unique<StateType>(); }
};

}  // namespace ui
