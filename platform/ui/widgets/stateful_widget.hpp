#pragma once
// A widget with a State object that lives as long as its element: initState, then
// didChangeDependencies, then build; didUpdateWidget when the parent rebuilds it; deactivate
// and dispose when it leaves the tree. setState marks it for rebuilding.
#include <functional>
#include <memory>

#include "platform/ui/widgets/element.hpp"
#include "platform/ui/widgets/stateful_element.hpp"

namespace ui {

class StatefulElement;
class StatefulWidget;

class StateBase {
 public:
  StateBase() = default;
  virtual ~StateBase() = default;
  StateBase(const StateBase&) = delete;
  StateBase& operator=(const StateBase&) = delete;

  virtual void initState() {}
  virtual void didChangeDependencies() {}
  virtual void deactivate() {}
  virtual void activate() {}
  virtual void dispose() {}
  virtual WidgetPtr build(BuildContext& context) = 0;

  bool mounted() const { return element_ != nullptr; }
  // The element; throws StateError once the state is disposed.
  BuildContext& context() const;
  // Runs fn, then marks the state for rebuilding. After dispose it throws StateError.
  void setState(const std::function<void()>& fn = {});

  const StatefulWidget& widgetBase() const;
  virtual void didUpdateWidgetBase(const StatefulWidget& oldWidget) = 0;

  // Expires when the state is disposed. Async work that captures the state checks it first.
  std::weak_ptr<const bool> aliveToken() const { return alive_; }
  // Wraps fn so that it runs only while this state is mounted (for future continuations and
  // timers that may outlive the page).
  template <class F>
  auto whileMounted(F fn) const {
    return [token = aliveToken(), fn = std::move(fn)](auto&&... args) {
      if (auto t = token.lock(); t && *t) fn(std::forward<decltype(args)>(args)...);
    };
  }

 private:
  friend class StatefulElement;
  StatefulElement* element_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(false);
};

// The state of a W: widget() is typed, and didUpdateWidget gets the old W.
template <class W>
class State : public StateBase {
 public:
  const W& widget() const { return static_cast<const W&>(widgetBase()); }
  virtual void didUpdateWidget(const W&) {}

 private:
  void didUpdateWidgetBase(const StatefulWidget& old) final {
    didUpdateWidget(static_cast<const W&>(old));
  }
};

class StatefulWidget : public Widget {
 public:
  using Widget::Widget;
  virtual std::unique_ptr<StateBase> createState() const = 0;
  std::shared_ptr<Element> createElement() const override;
};

}  // namespace ui
