#pragma once
// A key unique in the whole app: gives access to its element, widget and state from anywhere,
// and lets its element move to another place in the tree within one frame.
#include <memory>
#include <string>

#include "platform/ui/widgets/key.hpp"

namespace ui {

class Element;
class StateBase;
class Widget;

class GlobalKeyBase : public Key {
 public:
  explicit GlobalKeyBase(std::string debugLabel = {}) : debugLabel_(std::move(debugLabel)) {}
  ~GlobalKeyBase() override;
  bool equals(const Key& other) const override { return this == &other; }
  std::size_t hash() const override { return std::hash<const void*>{}(this); }
  std::string toString() const override;

  // Nothing while no mounted element carries the key.
  Element* currentElement() const;
  Element* currentContext() const { return currentElement(); }
  const Widget* currentWidget() const;
  StateBase* currentStateBase() const;

  // Framework use.
  void registerElement(Element* element) const;
  void unregisterElement(Element* element) const;

 private:
  std::string debugLabel_;
};

// GlobalKey<NavigatorState>: currentState() is typed.
template <class S = StateBase>
class GlobalKey : public GlobalKeyBase {
 public:
  using GlobalKeyBase::GlobalKeyBase;
  S* currentState() const { return dynamic_cast<S*>(currentStateBase()); }
};

template <class S = StateBase>
std::shared_ptr<GlobalKey<S>> makeGlobalKey(std::string debugLabel = {}) {
  return std::make_shared<GlobalKey<S>>(std::move(debugLabel));
}

}  // namespace ui
