/*
 * Converts between text and byte blocks by viewing the same memory as another type, with no
 * transcoding. bytesOf borrows the caller's text, which must outlive the view, while textOf
 * copies.
 */
#include "cryptology/bytes.hpp"

#include "platform/runtime/text.hpp"

namespace cryptology {
namespace {

std::string_view textView(ByteView bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

ByteView bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string textOf(ByteView bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool isValidUtf8(ByteView bytes) { return runtime::isValidUtf8(textView(bytes)); }

bool isValidUtf8(std::string_view text) { return runtime::isValidUtf8(text); }

}  // namespace cryptology
