#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cryptology {

// A byte block, as the cipher and coding helpers take and give it.
using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// The bytes of a text (its UTF-8 form), and a byte block read as text.
ByteView bytesOf(std::string_view text);
std::string textOf(ByteView bytes);

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool isValidUtf8(ByteView bytes);
bool isValidUtf8(std::string_view text);

}  // namespace cryptology
