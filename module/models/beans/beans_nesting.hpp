#pragma once

#include <string_view>

namespace app::beans_json {

// The beans records nest into each other (a shop's items carry gift-box shops, a gadget's
// exchange cost lists gadgets), so a reply could nest them without end. Each read of a record
// that can hold its own kind takes one level; deeper input fails the read instead of exhausting
// the stack.
inline constexpr int kMaxRecordNesting = 32;

class NestingGuard {
 public:
  // Throws a record_json::ReadError under `record` when the nesting limit is passed.
  explicit NestingGuard(std::string_view record);
  ~NestingGuard();
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
};

}  // namespace app::beans_json
