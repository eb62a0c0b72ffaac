// Outside text through the widget extension's readers: payload colours, links with query items,
// a request's own parameters through the signature and the multipart body, and image bytes
// through the image manager's decode. Nothing may crash; results keep their promises.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "NMBSelkaWidgetExtension/request/nmb_extension_request.hpp"
#include "NMBSelkaWidgetExtension/util/ui_color_hex_string.hpp"
#include "NMBSelkaWidgetExtension/util/url_appending_query_items.hpp"
#include "platform/imagekit/manager/image_manager.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/json.hpp"

namespace {

void check(bool condition) {
  if (!condition) __builtin_trap();
}

bool isHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const int which = input.ConsumeIntegralInRange(0, 3);
  if (which == 0) {
    const std::string text = input.ConsumeRemainingBytesAsString();
    const auto colour = selka::UIColorWithHexString(text);
    if (colour) {
      // A colour only from hex digits: the scanner reads a partial colour ("#12zz5678") from the
      // digits before the first that is not one, so the text holds at least one, unless it had
      // six characters and took the appended alpha "ff" (six spaces read as opaque black).
      std::size_t digits = 0;
      for (const char c : text) digits += isHex(c) ? 1 : 0;
      check(digits >= 1 || colour->value() == 0xFF000000u);
    }
  } else if (which == 1) {
    const auto url = foundation::URL::URLWithString(input.ConsumeRandomLengthString(256));
    std::vector<std::string> items;
    while (input.remaining_bytes() > 0 && items.size() < 8) {
      items.push_back(input.ConsumeRandomLengthString(64));
    }
    if (url) {
      const auto result = selka::appendingQueryItems(*url, items);
      if (items.empty()) check(result && *result == *url);
    }
  } else if (which == 2) {
    const auto method = input.PickValueInArray(
        {foundation::HTTPMethod::get, foundation::HTTPMethod::post, foundation::HTTPMethod::put});
    const std::string path = input.ConsumeRandomLengthString(128);
    const std::string secret = input.ConsumeRandomLengthString(32);
    runtime::Json own;
    try {
      own = runtime::json::decode(input.ConsumeRemainingBytesAsString());
    } catch (const runtime::Error&) {
      return 0;
    }
    const auto parameters = selka::extensionSignedParameters(
        method, path, std::nullopt, runtime::Json::object(), own, secret, [] { return 1.7e9; });
    check(parameters.is_object());
    if (auto body = selka::extensionMultipartBody(method, parameters)) {
      try {
        (void)body->buildEntity();
      } catch (const runtime::Error&) {
      }
    }
  } else {
    static imagekit::ImageManager manager;
    const auto bytes = input.ConsumeRemainingBytes<std::uint8_t>();
    if (const auto image = manager.decodeImage(bytes)) {
      check(image->width() > 0 && image->height() > 0);
    }
  }
  return 0;
}
