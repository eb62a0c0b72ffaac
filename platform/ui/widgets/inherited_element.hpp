#pragma once
// The element of an inherited widget: known to its subtree by type, it rebuilds the descendants
// that depend on it when its widget changes.
#include <cstddef>
#include <set>

#include "platform/ui/widgets/proxy_element.hpp"

namespace ui {

class InheritedElement : public ProxyElement {
 public:
  std::size_t dependentCount() const { return dependents_.size(); }

 protected:
  void unmount() override;
  void updateInheritance() override;
  void updated(const ProxyWidget& oldWidget) override;
  void notifyClients(const ProxyWidget& oldWidget) override;

 private:
  // Elements register and drop their dependency as they look this up and leave.
  friend class Element;
  void addDependent(Element* e) { dependents_.insert(e); }
  void removeDependent(Element* e) { dependents_.erase(e); }

  std::set<Element*> dependents_;
};

}  // namespace ui
