#pragma once
// A render-object element whose one child is built while its render object lays out, once what
// the child depends on (the constraints, the scroll extent) is known: the layout builder and the
// persistent sliver header.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/widgets/render_object_element.hpp"

namespace ui {

class LayoutCallbackElement : public RenderObjectElement {
 public:
  void visitChildren(const std::function<void(Element&)>& visitor) const override;

 protected:
  void forgetChild(Element& child) override;
  void insertRenderObjectChild(RenderObjectElement& child, int slot) override;
  void moveRenderObjectChild(RenderObjectElement&, int, int) override {}
  void removeRenderObjectChild(RenderObjectElement& child, int slot) override;
  // Builds the child from build() in the build owner's scope. A build that throws, or a child
  // that fails to mount, is reported "building <what>" and shows the error widget.
  void buildChild(const std::function<WidgetPtr()>& build, const std::string& what);

 private:
  std::shared_ptr<Element> child_;
};

}  // namespace ui
