/*
 * Pins the bytes that the method codec writes and checks that decoding undoes them. A call is its
 * name followed by its arguments; a reply is a kind byte followed by one value or by the parts of
 * an error. Decoding an error envelope throws PlatformException, while bytes that break the layout
 * throw FormatException, so a caller can tell a reported failure from a damaged message. The last
 * test covers the names and text forms of the channel exceptions themselves.
 */
#include "platform/channels/standard_method_codec.hpp"

#include <gtest/gtest.h>

#include <exception>
#include <string>

#include "platform/channels/missing_plugin_exception.hpp"
#include "platform/channels/platform_exception.hpp"
#include "platform/channels/tests/hex.hpp"
#include "platform/runtime/errors.hpp"

namespace channels {
namespace {

using testing::hex;
using testing::toHex;

const StandardMethodCodec codec;

// In the second call the tag 06 sits at offset 10, so five zero bytes bring the real to offset 16,
// a multiple of 8. Omitted arguments are still written, as the single null byte 00.
TEST(StandardMethodCodecTest, MethodCallIsTheNameThenTheArguments) {
  EXPECT_EQ(toHex(codec.encodeMethodCall({"onPageShow"})),
            toHex(hex("07 0a 6f6e5061676553686f77 00")));
  // The arguments' reals are aligned from the start of the call.
  EXPECT_EQ(toHex(codec.encodeMethodCall({"m", Value::map({{"top", 20.0}})})),
            toHex(hex("07 01 6d 0d 01 07 03 746f70 06 0000000000 0000000000003440")));

  // An empty name is valid, and the arguments need not be a map: the last call passes raw bytes.
  const MethodCall calls[] = {
      {"onPageShow"},
      {"doRequest",
       Value::map({{"method", "GET"},
                   {"url", "https://api.example.test/a?b=1"},
                   {"params", Value::map({{"page", 2}, {"tags", Value::list({"x"})}})}})},
      {"", Value::bytes({1, 2})},
  };
  for (const MethodCall& call : calls) {
    EXPECT_EQ(codec.decodeMethodCall(codec.encodeMethodCall(call)), call) << call.toString();
  }
}

TEST(StandardMethodCodecTest, MalformedMethodCallsAreFormatExceptions) {
  // "07 01 61" fails because even null arguments must be present as a byte. In "07 05 61 00" the
  // name claims five bytes while only two remain.
  const char* cases[] = {
      "",                // nothing
      "07 01 61",        // no arguments
      "03 01000000 00",  // method name not a text
      "00 00",           // null method name
      "07 01 61 00 00",  // trailing byte
      "07 05 61 00",     // name longer than the message
      "07 01 61 0c 01",  // arguments cut short
  };
  for (const char* input : cases) {
    EXPECT_THROW((void)codec.decodeMethodCall(hex(input)), runtime::FormatException) << input;
  }
}

// The tag of the real 1.0 is at offset 1, so six zero bytes move the number itself to offset 8.
TEST(StandardMethodCodecTest, SuccessEnvelope) {
  EXPECT_EQ(toHex(codec.encodeSuccessEnvelope(Value())), "00 00");
  EXPECT_EQ(toHex(codec.encodeSuccessEnvelope(Value(1.0))),
            toHex(hex("00 06 000000000000 000000000000f03f")));
  // A reply with its own "error" key is still an ordinary success value, since the leading byte
  // alone selects the envelope kind.
  const Value reply = Value::map({{"data", "{\"a\":1}"}, {"error", nullptr}});
  EXPECT_EQ(codec.decodeEnvelope(codec.encodeSuccessEnvelope(reply)), reply);
}

TEST(StandardMethodCodecTest, ErrorEnvelopeThrowsPlatformException) {
  EXPECT_EQ(toHex(codec.encodeErrorEnvelope("E", "m")), toHex(hex("01 0701 45 0701 6d 00")));

  const auto envelope = codec.encodeErrorEnvelope("bad_args", "no url", Value::map({{"n", 1}}));
  try {
    (void)codec.decodeEnvelope(envelope);
    // Without this the test would pass when nothing is thrown, because the checks in the catch
    // block would be skipped.
    FAIL() << "no exception";
  } catch (const PlatformException& e) {
    EXPECT_EQ(e.code(), "bad_args");
    EXPECT_EQ(e.message(), "no url");
    EXPECT_EQ(e.details(), Value::map({{"n", 1}}));
    EXPECT_EQ(e.stacktrace(), std::nullopt);
    EXPECT_EQ(e.toString(), "PlatformException(bad_args, no url, {n: 1}, null)");
  }

  try {
    (void)codec.decodeEnvelope(codec.encodeErrorEnvelope("E"));
    FAIL() << "no exception";
  } catch (const PlatformException& e) {
    // An omitted message comes back as an empty optional, not as empty text.
    EXPECT_EQ(e.message(), std::nullopt);
    EXPECT_TRUE(e.details().isNull());
    EXPECT_EQ(e.toString(), "PlatformException(E, null, null, null)");
  }

  // Another writer may add a stack trace after the details.
  try {
    (void)codec.decodeEnvelope(hex("01 0701 45 00 00 0702 6174"));
    FAIL() << "no exception";
  } catch (const PlatformException& e) {
    EXPECT_EQ(e.stacktrace(), "at");
    EXPECT_EQ(e.toString(), "PlatformException(E, null, null, at)");
  }
}

TEST(StandardMethodCodecTest, MalformedEnvelopesAreFormatExceptions) {
  // In the last case c3 opens a two-byte UTF-8 sequence, but the declared length of one ends the
  // text right there.
  const char* cases[] = {
      "",                              // nothing
      "00",                            // success without a value
      "00 00 00",                      // success with a trailing byte
      "02 00",                         // unknown envelope kind
      "01",                            // error without code
      "01 0701 45 00",                 // error without details
      "01 03 01000000 00 00",          // code not a text
      "01 0701 45 03 01000000 00",     // message not a text
      "01 0701 45 00 00 03 01000000",  // stack trace not a text
      "01 0701 45 00 00 00 00",        // trailing byte after the stack trace
      "00 07 01 c3",                   // broken value inside
  };
  for (const char* input : cases) {
    EXPECT_THROW((void)codec.decodeEnvelope(hex(input)), runtime::FormatException) << input;
  }
}

TEST(ChannelExceptionsTest, TypeNamesAndTextForms) {
  const PlatformException platform("E", "oops", Value::list({1}));
  EXPECT_EQ(platform.typeName(), "PlatformException");
  EXPECT_EQ(platform.toString(), "PlatformException(E, oops, [1], null)");
  EXPECT_STREQ(platform.what(), "PlatformException(E, oops, [1], null)");

  const MissingPluginException missing("No implementation found for method x on channel y");
  EXPECT_EQ(missing.typeName(), "MissingPluginException");
  EXPECT_EQ(missing.toString(),
            "MissingPluginException(No implementation found for method x on channel y)");
  EXPECT_EQ(MissingPluginException().toString(), "MissingPluginException(null)");

  // Crash reports read them through the runtime's description of any error.
  const auto described =
      runtime::describeError(std::make_exception_ptr(PlatformException("C", std::nullopt)));
  // The exception is handed over only as an exception_ptr, so its name and text have to be
  // recovered from the object itself.
  EXPECT_EQ(described.typeName, "PlatformException");
  EXPECT_EQ(described.text, "PlatformException(C, null, null, null)");
  // Reading through the base class shows that the name follows the object's real type.
  const runtime::Error& base = missing;
  EXPECT_EQ(base.typeName(), "MissingPluginException");
}

}  // namespace
}  // namespace channels
