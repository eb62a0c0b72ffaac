#include "module/services/crash_logger.hpp"

#include <typeinfo>

#include <boost/core/demangle.hpp>
#include <cxxabi.h>

#include "module/services/nmb_method_channel_manager.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/text.hpp"

namespace app {
namespace {

// The readable name of the error's type: the runtime's own name for its errors, the demangled
// C++ name for anything else ("std::out_of_range", not "St12out_of_range").
std::string typeNameOf(const std::exception_ptr& error, const runtime::ErrorDescription& d) {
  if (!error) return d.typeName;
  try {
    std::rethrow_exception(error);
  } catch (const runtime::Error&) {
    return d.typeName;
  } catch (const std::bad_alloc&) {
    return d.typeName;
  } catch (const std::exception& e) {
    return boost::core::demangle(typeid(e).name());
  } catch (...) {
    if (const std::type_info* type = abi::__cxa_current_exception_type()) {
      return boost::core::demangle(type->name());
    }
    return d.typeName;
  }
}

}  // namespace

void CrashLogger::postException(std::exception_ptr error, const std::string& stack) {
  const auto description = runtime::describeError(error);
  if (description.text == "Bad state: no image bytes") return;
  // The channel carries only UTF-8: a message built from bad bytes is repaired, not lost.
  NMBMethodChannelManager::instance()
      .sendMessageToNative("postException",
                           channels::Value::map({
                               {"error", runtime::toValidUtf8(description.text)},
                               {"type", runtime::toValidUtf8(typeNameOf(error, description))},
                               {"stack", stack.empty() ? std::string("null")
                                                       : runtime::toValidUtf8(stack)},
                           }))
      // A failed report is dropped, so a host without crash reporting cannot start a loop.
      .ignore();
}

void CrashLogger::postQuillaError(std::exception_ptr error, const std::string& stack) {
  postException(std::move(error), stack);
}

}  // namespace app
