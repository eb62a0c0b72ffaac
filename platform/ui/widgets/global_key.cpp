/*
 * Finds elements by global key through a map from key address to element. The map owns neither
 * side, so elements must be unregistered and keys erase themselves.
 */
#include "platform/ui/widgets/global_key.hpp"

#include <fmt/format.h>

#include <unordered_map>

#include "platform/ui/widgets/element.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"

namespace ui {

namespace {
// Each thread has its own map, so a lookup finds only elements registered on the calling thread.
std::unordered_map<const GlobalKeyBase*, Element*>& registry() {
  static thread_local std::unordered_map<const GlobalKeyBase*, Element*> map;
  return map;
}
}  // namespace

// Without this, a later key allocated at the same address could find the old entry.
GlobalKeyBase::~GlobalKeyBase() { registry().erase(this); }

std::string GlobalKeyBase::toString() const {
  return debugLabel_.empty() ? fmt::format("[GlobalKey#{}]", static_cast<const void*>(this))
                             : "[GlobalKey " + debugLabel_ + "]";
}

Element* GlobalKeyBase::currentElement() const {
  auto it = registry().find(this);
  return it == registry().end() ? nullptr : it->second;
}

const Widget* GlobalKeyBase::currentWidget() const {
  Element* e = currentElement();
  return e ? &e->widget() : nullptr;
}

StateBase* GlobalKeyBase::currentStateBase() const {
  Element* e = currentElement();
  return e ? e->stateOrNull() : nullptr;
}

void GlobalKeyBase::registerElement(Element* element) const { registry()[this] = element; }

void GlobalKeyBase::unregisterElement(Element* element) const {
  // If A registers and then B does, a late unregister from A leaves B's entry in place.
  auto it = registry().find(this);
  if (it != registry().end() && it->second == element) registry().erase(it);
}

}  // namespace ui
