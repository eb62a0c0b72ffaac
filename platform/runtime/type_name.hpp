#pragma once

#include <string>
#include <typeinfo>

namespace runtime {

// The readable name of a type as the compiler spells it in source: "ui::Text",
// "ui::ValueKey<int>". A name the demangler cannot read comes back as the mangled one.
std::string typeName(const std::type_info& type);

// The name without the namespaces and enclosing classes of the outermost type; template
// arguments keep theirs: "Text", "ValueKey<std::string>".
std::string unqualifiedTypeName(const std::type_info& type);

template <class T>
std::string typeName() {
  return typeName(typeid(T));
}

template <class T>
std::string unqualifiedTypeName() {
  return unqualifiedTypeName(typeid(T));
}

}  // namespace runtime
