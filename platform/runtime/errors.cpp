/*
 * Turns exceptions into text. A held exception is rethrown and caught by type, with the runtime's
 * own errors and bad_alloc ahead of their base std::exception, which would otherwise catch them
 * first.
 */
#include "platform/runtime/errors.hpp"

#include <cxxabi.h>

#include <typeinfo>

#include "platform/runtime/type_name.hpp"

namespace runtime {

const char* Error::what() const noexcept {
  try {
    // Kept in the object because the caller gets a bare pointer, which holds until the next call
    // or the error's destruction.
    what_ = toString();
  } catch (...) {
    return "error";
  }
  return what_.c_str();
}

ErrorDescription describeError(const std::exception_ptr& error) {
  if (!error) return {"Null", "null"};
  try {
    std::rethrow_exception(error);
  } catch (const Error& e) {
    return {e.typeName(), e.toString()};
  } catch (const std::bad_alloc& e) {
    return {"OutOfMemoryError", "Out of Memory"};
  } catch (const std::exception& e) {
    return {typeName(typeid(e)), e.what()};
  } catch (...) {
    // Something that is no exception class (a thrown int, say): its type is still worth naming.
    if (const std::type_info* type = abi::__cxa_current_exception_type()) {
      return {typeName(*type), "unknown error"};
    }
    return {"Object", "unknown error"};
  }
}

std::string errorText(const std::exception_ptr& error) { return describeError(error).text; }

}  // namespace runtime
