/*
 * Keeps, for the subtree of an inherited widget, a map from widget type to nearest element, and
 * passes changes on to the elements that registered as dependents. Both sides hold raw pointers to
 * each other, so unmounting has to clear both.
 */
#include "platform/ui/widgets/inherited_element.hpp"

#include "platform/ui/widgets/inherited_widget.hpp"

namespace ui {

std::shared_ptr<Element> InheritedWidget::createElement() const {
  return std::make_shared<InheritedElement>();
}

void InheritedElement::updateInheritance() {
  // Copying the parent's map keeps the new entry invisible to ancestors and siblings.
  auto map = std::make_shared<InheritedMap>(parent() && parent()->inherited_ ? *parent()->inherited_
                                                                             : InheritedMap{});
  const Widget& w = widget();
  (*map)[std::type_index(typeid(w))] = this;
  inherited_ = std::move(map);
}

void InheritedElement::updated(const ProxyWidget& oldWidget) {
  if (static_cast<const InheritedWidget&>(widget()).updateShouldNotify(
          static_cast<const InheritedWidget&>(oldWidget)))
    notifyClients(oldWidget);
}

void InheritedElement::notifyClients(const ProxyWidget&) {
  // The copy keeps the loop valid if a notification alters dependents_; the count check skips
  // elements dropped meanwhile.
  auto dependents = dependents_;
  for (Element* d : dependents) {
    if (dependents_.count(d)) d->didChangeDependencies();
  }
}

void InheritedElement::unmount() {
  // Dependents that are still around must not point here any more.
  for (Element* d : dependents_) d->dependencies_.erase(this);
  dependents_.clear();
  ProxyElement::unmount();
}

}  // namespace ui
