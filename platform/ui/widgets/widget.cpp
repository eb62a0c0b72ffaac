/*
 * Tells widgets apart by their runtime type and key, and builds from the same two the short names
 * shown for them.
 */
#include "platform/ui/widgets/widget.hpp"

#include <typeinfo>

#include "platform/runtime/type_name.hpp"

namespace ui {

bool Widget::canUpdate(const Widget& a, const Widget& b) {
  return typeid(a) == typeid(b) && keysEqual(a.key(), b.key());
}

std::string Widget::typeName() const { return runtime::unqualifiedTypeName(typeid(*this)); }

std::string Widget::toStringShort() const {
  return key_ ? typeName() + "-" + key_->toString() : typeName();
}

}  // namespace ui
