// The share extension's readers of outside input: the first input byte picks one. 0-2 take the
// rest as a reply body through the request's own parser and status check into its response
// step (upload, url-info, post); 3 builds the extension context's items from the rest (texts,
// links, image bytes and image files of arbitrary content) and collects them as the sheet does.
// Only the readers' own errors may come out; a collection always completes.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <any>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Nimbo_ShareExtension/controller/share_view_controller.hpp"
#include "Nimbo_ShareExtension/requests/share_requests.hpp"
#include "fuzz/fuzz_support.hpp"
#include "platform/foundation/dispatch_queue.hpp"
#include "platform/foundation/ns_extension_context.hpp"
#include "platform/foundation/ns_extension_item.hpp"
#include "platform/foundation/ns_item_provider.hpp"
#include "platform/foundation/property_value.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/event_loop.hpp"

namespace {

const std::filesystem::path& folder() { return fuzz::scratchFolder("share-fuzz"); }

template <class R>
void reply(const R& request, const std::vector<std::uint8_t>& body) {
  const foundation::URLResponse response(*foundation::URL::URLWithString("https://api.test/"), 200);
  const std::string_view text(reinterpret_cast<const char*>(body.data()), body.size());
  const auto object = request.interceptObject(request.dataParser()->parse(text), response);
  (void)request.response(object, response);
}

std::shared_ptr<foundation::NSItemProvider> provider(FuzzedDataProvider& input, int index) {
  auto p = std::make_shared<foundation::NSItemProvider>();
  switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0: {
      const auto bytes = input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange(0, 4096));
      p->registerObject("public.jpeg", std::any(foundation::Data(bytes.begin(), bytes.end())));
      break;
    }
    case 1:
      if (auto url = foundation::URL::URLWithString(input.ConsumeRandomLengthString(256))) {
        // A file link would read any file of the machine: links stay off the file scheme.
        if (url->scheme() != "file") p->registerObject("public.url", std::any(*url));
      }
      break;
    case 2: {
      // An image file of arbitrary bytes, with an extension that picks the reader.
      const char* extension = input.PickValueInArray({".jpg", ".png", ".heic", ".dng", ".gif"});
      const auto file = folder() / ("item" + std::to_string(index) + extension);
      const auto bytes = input.ConsumeBytes<char>(input.ConsumeIntegralInRange(0, 4096));
      std::ofstream(file, std::ios::binary)
          .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      if (auto url = foundation::URL::URLWithString("file://" + file.string())) {
        p->registerObject("public.image", std::any(*url));
      }
      break;
    }
    default:
      p->registerObject(input.ConsumeRandomLengthString(32),
                        std::any(input.ConsumeRandomLengthString(64)));
      break;
  }
  return p;
}

void collect(FuzzedDataProvider& input) {
  std::vector<std::any> items;
  int index = 0;
  const int count = input.ConsumeIntegralInRange(0, 4);
  for (int i = 0; i < count; ++i) {
    foundation::NSExtensionItem item;
    if (input.ConsumeBool()) item.attributedContentText = input.ConsumeRandomLengthString(512);
    const int attachments = input.ConsumeIntegralInRange(0, 3);
    for (int j = 0; j < attachments; ++j) item.attachments.push_back(provider(input, index++));
    if (input.ConsumeBool()) item.attachments.push_back(nullptr);
    items.emplace_back(std::move(item));
  }
  // Something that is not an item at all.
  if (input.ConsumeBool()) items.emplace_back(std::string("not an item"));
  const foundation::NSExtensionContext context(std::move(items));
  runtime::EventLoop loop;
  runtime::EventLoop::Scope scope(loop);
  foundation::MainQueueBinding main(loop);
  int completions = 0;
  share::ShareViewController::loadShareInfo(context, [&](share::ShareInfo info) {
    ++completions;
    // A link is kept whatever its scheme (an app's link need not have a host), but a file's.
    if (info.url) fuzz::check(!info.url->scheme().empty() && info.url->scheme() != "file");
  });
  loop.run();
  fuzz::check(completions == 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int which = data[0] % 4;
  FuzzedDataProvider input(data + 1, size - 1);
  std::filesystem::remove_all(folder());
  std::filesystem::create_directories(folder());
  try {
    if (which == 3) {
      collect(input);
    } else {
      const auto body = input.ConsumeRemainingBytes<std::uint8_t>();
      if (which == 0) {
        reply(share::ShareImageRequest(nullptr), body);
      } else if (which == 1) {
        reply(share::GetUrlInfoRequest(*foundation::URL::URLWithString("https://a.test/")), body);
      } else {
        reply(share::TopicPostRequest(std::nullopt, std::nullopt, std::nullopt, std::nullopt),
              body);
      }
    }
  } catch (const runtime::Error&) {
    // The parser's FormatException, the readers' TypeError, a SessionTaskError for a reply the
    // response step refuses.
  }
  return 0;
}
