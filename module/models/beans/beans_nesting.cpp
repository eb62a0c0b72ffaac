/*
 * Bounds the depth of nested record reads with one counter per thread, raised by the guard's
 * constructor and lowered by its destructor, so a guard must live as long as the read it covers.
 */
#include "module/models/beans/beans_nesting.hpp"

#include <string>

#include "module/models/record_json.hpp"

namespace app::beans_json {
namespace {
thread_local int nestingDepth = 0;
}  // namespace

NestingGuard::NestingGuard(std::string_view record) {
  // Tested before the increment, because a constructor that throws gets no destructor call to undo
  // it. With 32 guards alive, the next one throws.
  if (nestingDepth >= kMaxRecordNesting) {
    std::string detail = "beans records nested deeper than ";
    detail += std::to_string(kMaxRecordNesting);
    detail += " levels";
    throw record_json::ReadError(std::string(record), std::move(detail));
  }
  ++nestingDepth;
}

NestingGuard::~NestingGuard() { --nestingDepth; }

}  // namespace app::beans_json
