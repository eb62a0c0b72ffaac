#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "platform/channels/value.hpp"

namespace channels {

// The standard binary message form: one type byte per value, little-endian, sizes in 1, 3 or 5
// bytes, numeric data aligned relative to the start of the message.
//
// Encoding throws runtime::ArgumentError for what the form cannot carry (a text that is not UTF-8,
// a size above 2^32 - 1, nesting deeper than kMaxDepth). Decoding throws runtime::FormatException
// for any input that is not exactly one well-formed value.
class StandardMessageCodec {
 public:
  // Lists and maps nest at most this deep; the decoder refuses deeper input.
  static constexpr std::size_t kMaxDepth = 256;

  std::vector<std::uint8_t> encodeMessage(const Value& message) const;
  // The whole input must be one value: trailing bytes are an error, so is empty input.
  Value decodeMessage(std::span<const std::uint8_t> message) const;

  // Building blocks for codecs that put several values in one message. The buffer is the whole
  // message so far (alignment counts from its start); readValue advances offset past the value.
  void writeValue(std::vector<std::uint8_t>& buffer, const Value& value) const;
  Value readValue(std::span<const std::uint8_t> message, std::size_t& offset) const;
  // A whole message of the raw `head` bytes then the values in order, as writeValue would append
  // them one after another, measured together so that the buffer is allocated once.
  std::vector<std::uint8_t> encodeValues(std::span<const std::uint8_t> head,
                                         std::initializer_list<const Value*> values) const;
};

}  // namespace channels
