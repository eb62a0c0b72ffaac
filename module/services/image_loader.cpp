#include "module/services/image_loader.hpp"

#include <deque>
#include <functional>
#include <memory>
#include <typeinfo>
#include <utility>

#include "module/services/nmb_method_channel_manager.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/event_loop.hpp"
#include "platform/runtime/number_text.hpp"

namespace app {
namespace {

// The host's bytes as the reply holds them: a copy of a channel value only counts on its
// contents, so a camera-sized cover is not held twice while it is decoded.
runtime::Future<std::shared_ptr<const ImageBytes>> askHost(const char* method, const char* key,
                                                           const std::string& value) {
  return NMBMethodChannelManager::instance()
      .sendMessageToNative(method, channels::Value::map({{key, value}}))
      .then([](const channels::Value& reply) {
        if (reply.isNull()) throw runtime::StateError("no image bytes");
        auto held = std::make_shared<const channels::Value>(reply);
        const ImageBytes& bytes = held->asBytes();
        return std::shared_ptr<const ImageBytes>(std::move(held), &bytes);
      });
}

runtime::Future<ImageBytes> copied(runtime::Future<std::shared_ptr<const ImageBytes>> bytes) {
  return bytes.then([](const std::shared_ptr<const ImageBytes>& b) { return *b; });
}

std::size_t combine(const std::string& text, double scale) {
  return std::hash<std::string>()(text) * 31 + std::hash<double>()(scale);
}

runtime::Future<ui::BitmapPtr> decode(runtime::Future<ImageBytes> bytes) {
  return bytes.then([](const ImageBytes& encoded) {
    return ui::MemoryImage(std::make_shared<const ImageBytes>(encoded)).load();
  });
}

// Pictures fetched and decoded at once. A page of camera-sized covers asks for every cover in
// one turn, and the decoders take a few at a time: without a limit every other cover's bytes
// would wait in memory for its turn.
constexpr int kImageLoadsAtOnce = 3;

using CodecFuture = runtime::Future<ui::CodecPtr>;

// The loads of the current loop: those running and those waiting for a slot, oldest first.
struct ImageLoads {
  std::weak_ptr<runtime::EventLoop> loop;
  int running = 0;
  std::deque<std::function<void()>> waiting;
};

ImageLoads& loadsOfThisLoop() {
  thread_local ImageLoads loads;
  // A loop that has gone took its loads with it (a test's loop, say): the next one starts afresh.
  const auto current = runtime::EventLoop::current().weakRef();
  if (loads.loop.owner_before(current) || current.owner_before(loads.loop) ||
      loads.loop.expired()) {
    loads = ImageLoads{};
    loads.loop = current;
  }
  return loads;
}

// A load that has not ended by then gives its slot back (it goes on): a host that never answers
// must not hold up every picture after it.
constexpr runtime::Duration kImageLoadSlotTimeout = runtime::seconds(10);

void startNextWaiting() {
  ImageLoads& loads = loadsOfThisLoop();
  if (loads.waiting.empty() || loads.running >= kImageLoadsAtOnce) return;
  auto next = std::move(loads.waiting.front());
  loads.waiting.pop_front();
  next();
}

CodecFuture startLoad(const std::function<CodecFuture()>& load) {
  ++loadsOfThisLoop().running;
  // Gives the slot back once, whichever comes first: the end of the load or the time-out.
  auto slot = std::make_shared<bool>(true);
  const auto giveBack = [slot] {
    if (!std::exchange(*slot, false)) return;
    ImageLoads& loads = loadsOfThisLoop();
    if (loads.running > 0) --loads.running;
    startNextWaiting();
  };
  runtime::Timer timeout = runtime::Timer::run(kImageLoadSlotTimeout, giveBack);
  CodecFuture codec;
  try {
    codec = load();
  } catch (...) {
    codec = CodecFuture::error(std::current_exception());
  }
  return codec.whenComplete([giveBack, timeout]() mutable {
    timeout.cancel();
    giveBack();
  });
}

// Runs the load (the host's bytes, then their decode) now, or once fewer than
// kImageLoadsAtOnce are running.
CodecFuture inTurn(std::function<CodecFuture()> load) {
  ImageLoads& loads = loadsOfThisLoop();
  if (loads.running < kImageLoadsAtOnce) return startLoad(load);
  runtime::Completer<ui::CodecPtr> done;
  loads.waiting.push_back([load = std::move(load), done]() mutable {
    startLoad(load).onComplete([done](const ui::CodecPtr* codec, std::exception_ptr error) mutable {
      if (error) {
        done.completeError(error);
      } else {
        done.complete(*codec);
      }
    });
  });
  return done.future();
}

// The bytes as the toolkit plays them (every frame of an animation), decoded by the toolkit's
// decoder at the size it chooses: the size the picture is drawn at. The host is asked only when
// the load has its turn.
ui::ImageStreamCompleterPtr stream(const char* method, const char* key, const std::string& value,
                                   double scale, const ui::ImageDecoderCallback& decode) {
  auto codec = inTurn([method, key, value, decode] {
    return askHost(method, key, value).then([decode](const std::shared_ptr<const ImageBytes>& b) {
      return decode(b, {});
    });
  });
  return std::make_shared<ui::MultiFrameImageStreamCompleter>(std::move(codec), scale);
}

}  // namespace

ui::ImageStreamCompleterPtr NMBNetworkImage::loadImage(
    const ui::ImageDecoderCallback& decode) const {
  return stream("image.loadUrl", "url", url, scale, decode);
}
ui::ImageStreamCompleterPtr NMBLocalImage::loadImage(const ui::ImageDecoderCallback& decode) const {
  return stream("image.loadLocalImage", "imageName", imageName, scale, decode);
}

runtime::Future<ui::BitmapPtr> NMBNetworkImage::load() const { return decode(loadBytes()); }
bool NMBNetworkImage::equals(const ui::ImageProvider& other) const {
  // Exactly this class: a local image with the same text is another image.
  return typeid(other) == typeid(NMBNetworkImage) &&
         *this == static_cast<const NMBNetworkImage&>(other);
}

runtime::Future<ui::BitmapPtr> NMBLocalImage::load() const { return decode(loadBytes()); }
bool NMBLocalImage::equals(const ui::ImageProvider& other) const {
  return typeid(other) == typeid(NMBLocalImage) &&
         *this == static_cast<const NMBLocalImage&>(other);
}

runtime::Future<ImageBytes> NMBNetworkImage::loadBytes() const {
  return copied(askHost("image.loadUrl", "url", url));
}
std::size_t NMBNetworkImage::hash() const { return combine(url, scale); }
std::string NMBNetworkImage::toString() const {
  return "NMBNetworkImage(\"" + url + "\", scale: " + runtime::doubleToString(scale) + ")";
}

runtime::Future<ImageBytes> NMBLocalImage::loadBytes() const {
  return copied(askHost("image.loadLocalImage", "imageName", imageName));
}
std::size_t NMBLocalImage::hash() const { return combine(imageName, scale); }
std::string NMBLocalImage::toString() const {
  return "NMBLocalImage(\"" + imageName + "\", scale: " + runtime::doubleToString(scale) + ")";
}

}  // namespace app
