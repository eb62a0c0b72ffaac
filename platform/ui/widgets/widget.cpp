#include "platform/ui/widgets/widget.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

namespace ui {

bool Widget::canUpdate(const Widget& a, const Widget& b) {
  return typeid(a) == typeid(b) && keysEqual(a.key(), b.key());
}

std::string Widget::typeName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = (status == 0 && demangled) ? demangled : mangled;
  std::free(demangled);
  // Drop namespaces and template arguments' namespaces for a readable name.
  auto lt = name.find('<');
  std::string head = name.substr(0, lt);
  auto colon = head.rfind("::");
  if (colon != std::string::npos) name = name.substr(colon + 2);
  return name;
}

std::string Widget::toStringShort() const {
  return key_ ? typeName() + "-" + key_->toString() : typeName();
}

}  // namespace ui
