#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cryptology/bytes.hpp"

namespace cryptology {

// Unmasks stored key material: byte i of `masked` XOR byte min(i, 19) of SHA-1(name), read as
// UTF-8. None when the result is not valid UTF-8. The output is as long as `masked`.
std::optional<std::string> NMBGetClass(std::string_view name, ByteView masked);

}  // namespace cryptology
