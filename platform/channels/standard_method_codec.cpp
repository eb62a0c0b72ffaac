/*
 * Frames method calls and replies as consecutive values written and read by messageCodec_. A call
 * has no head, while a reply starts with one raw status byte that picks the layout of the rest.
 * Decoding passes one offset from read to read, so values must be read in the order they were
 * written, and an offset short of the end means trailing bytes.
 */
#include "platform/channels/standard_method_codec.hpp"

#include "platform/channels/platform_exception.hpp"
#include "platform/runtime/errors.hpp"

namespace channels {

namespace {
constexpr std::uint8_t kSuccess = 0;
constexpr std::uint8_t kError = 1;
}  // namespace

std::vector<std::uint8_t> StandardMethodCodec::encodeMethodCall(const MethodCall& call) const {
  // The local must outlive the encodeValues call, which takes pointers to the values.
  const Value method(call.method);
  return messageCodec_.encodeValues({}, {&method, &call.arguments});
}

MethodCall StandardMethodCodec::decodeMethodCall(std::span<const std::uint8_t> message) const {
  std::size_t offset = 0;
  Value method = messageCodec_.readValue(message, offset);
  Value arguments = messageCodec_.readValue(message, offset);
  // Checked after both reads, so a third value or a non-text name is refused here.
  if (!method.isString() || offset != message.size()) {
    throw runtime::FormatException("Invalid method call");
  }
  return MethodCall{method.asString(), std::move(arguments)};
}

std::vector<std::uint8_t> StandardMethodCodec::encodeSuccessEnvelope(const Value& result) const {
  const std::uint8_t head[] = {kSuccess};
  return messageCodec_.encodeValues(head, {&result});
}

std::vector<std::uint8_t> StandardMethodCodec::encodeErrorEnvelope(
    std::string_view code, const std::optional<std::string>& message, const Value& details) const {
  const std::uint8_t head[] = {kError};
  const Value codeValue(code);
  const Value messageValue = message ? Value(*message) : Value();
  return messageCodec_.encodeValues(head, {&codeValue, &messageValue, &details});
}

Value StandardMethodCodec::decodeEnvelope(std::span<const std::uint8_t> envelope) const {
  if (envelope.empty()) throw runtime::FormatException("Expected envelope, got nothing");
  // Skips the status byte but still passes the whole envelope, because padding counts from its
  // start: a success reply of 1.5 is 00 06, six padding bytes, then the eight data bytes.
  std::size_t offset = 1;
  if (envelope[0] == kSuccess) {
    Value result = messageCodec_.readValue(envelope, offset);
    if (offset != envelope.size()) throw runtime::FormatException("Invalid envelope");
    return result;
  }
  if (envelope[0] != kError) throw runtime::FormatException("Invalid envelope");
  Value code = messageCodec_.readValue(envelope, offset);
  Value message = messageCodec_.readValue(envelope, offset);
  Value details = messageCodec_.readValue(envelope, offset);
  Value stacktrace;
  // encodeErrorEnvelope stops after details, so stacktrace stays null for its output.
  if (offset != envelope.size()) stacktrace = messageCodec_.readValue(envelope, offset);
  if (!code.isString() || !(message.isNull() || message.isString()) ||
      !(stacktrace.isNull() || stacktrace.isString()) || offset != envelope.size()) {
    throw runtime::FormatException("Invalid envelope");
  }
  throw PlatformException(code.asString(), message.asStringOrNull(), std::move(details),
                          stacktrace.asStringOrNull());
}

}  // namespace channels
