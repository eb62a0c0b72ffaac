#include "platform/runtime/type_name.hpp"

#include <boost/core/demangle.hpp>

namespace runtime {

std::string typeName(const std::type_info& type) { return boost::core::demangle(type.name()); }

std::string unqualifiedTypeName(const std::type_info& type) {
  std::string name = typeName(type);
  // Only the qualifiers before the template arguments belong to the outermost name.
  const std::size_t arguments = name.find('<');
  const std::size_t colon = name.rfind("::", arguments);
  if (colon != std::string::npos) name.erase(0, colon + 2);
  return name;
}

}  // namespace runtime
