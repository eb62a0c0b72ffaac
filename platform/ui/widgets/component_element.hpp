#pragma once
// An element that builds a single child from its widget (stateless, stateful, proxies).
#include <functional>
#include <memory>

#include "platform/ui/widgets/element.hpp"

namespace ui {

class ComponentElement : public Element {
 public:
  ComponentElement() = default;
  void visitChildren(const std::function<void(Element&)>& visitor) const override;
  Element* renderObjectAttachingChild() const override { return child_.get(); }
  Element* child() const { return child_.get(); }

 protected:
  explicit ComponentElement(Kind kind) : Element(kind) {}
  void mount(Element* parent, int slot) override;
  void performRebuild() override;
  void forgetChild(Element& child) override;
  virtual void firstBuild() { rebuild(); }
  virtual WidgetPtr build() = 0;

 private:
  std::shared_ptr<Element> child_;
};

}  // namespace ui
