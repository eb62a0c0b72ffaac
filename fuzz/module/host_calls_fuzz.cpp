// The module as the host application sees it: started once on a virtual clock, then called by
// the host with arbitrary arguments (notifications, top-bar insets, page shown or hidden, the
// route list, any method, or bytes that are no method call at all), and answered by the host
// with arbitrary replies to its requests, its routing and its referrer question (values, error
// envelopes, or bytes that are no envelope). The first input byte picks what happens. Nothing
// may crash; a call the module cannot take fails with one of the platform's errors, and so do
// the module's own readers of those replies.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "fuzz/fuzz_support.hpp"
#include "fuzz/module/module_world.hpp"
#include "module/main/main.hpp"
#include "module/services/nmb_http_client.hpp"
#include "module/services/page_event_manager.hpp"
#include "module/services/top_bar_insets.hpp"
#include "module/utils/router/url_router.hpp"
#include "platform/channels/binary_messenger.hpp"
#include "platform/channels/method_channel.hpp"
#include "platform/channels/standard_method_codec.hpp"
#include "platform/runtime/clock.hpp"
#include "platform/runtime/debug_print.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/event_loop.hpp"
#include "platform/runtime/text.hpp"
#include "platform/ui/dispatcher/platform_dispatcher.hpp"
#include "platform/ui/scheduler/scheduler_binding.hpp"
#include "platform/ui/widgets/widgets_binding.hpp"

namespace {

using channels::Value;

constexpr const char* kContainer = "nimbo.container";

// Keys the module's readers look for, so that maps made of the input often hold them.
constexpr const char* kKeys[] = {"name", "args",  "top", "leading",           "trailing",
                                 "data", "error", "msg", "localized_message", "url",
                                 "uri"};

// A value of any kind, nested at most `depth` deep.
Value valueOf(FuzzedDataProvider& input, int depth) {
  switch (input.ConsumeIntegralInRange(0, depth > 0 ? 9 : 6)) {
    case 0:
      return Value();
    case 1:
      return Value(input.ConsumeBool());
    case 2:
      return Value(input.ConsumeIntegral<std::int64_t>());
    case 3:
      return Value(input.ConsumeFloatingPoint<double>());
    case 4:
    case 5:
      return Value(runtime::toValidUtf8(input.ConsumeRandomLengthString(64)));
    case 6:
      return Value::bytes(input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange(0, 16)));
    case 7: {
      channels::ValueList list;
      const int n = input.ConsumeIntegralInRange(0, 4);
      for (int i = 0; i < n; ++i) list.push_back(valueOf(input, depth - 1));
      return Value(std::move(list));
    }
    default: {
      channels::ValueMap map;
      const int n = input.ConsumeIntegralInRange(0, 4);
      for (int i = 0; i < n; ++i) {
        Value key = input.ConsumeBool() ? Value(input.PickValueInArray(kKeys)) : valueOf(input, 0);
        map.set(std::move(key), valueOf(input, depth - 1));
      }
      return Value(std::move(map));
    }
  }
}

// A reply of the host: a success envelope of a value, an error envelope, none (the method is not
// implemented), or bytes that may be no envelope at all.
channels::Reply replyOf(FuzzedDataProvider& input) {
  const channels::StandardMethodCodec codec;
  switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0:
      return codec.encodeSuccessEnvelope(valueOf(input, 3));
    case 1:
      return codec.encodeErrorEnvelope(runtime::toValidUtf8(input.ConsumeRandomLengthString(16)),
                                       runtime::toValidUtf8(input.ConsumeRandomLengthString(32)),
                                       valueOf(input, 1));
    case 2:
      return std::nullopt;
    default:
      return input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange(0, 64));
  }
}

// Lets the loop run until the future is complete; a failure must be one of checkFailure's.
template <class T>
void awaitOutcome(runtime::EventLoop& loop, const runtime::Future<T>& outcome) {
  bool done = false;
  auto watched = outcome.whenComplete([&] { done = true; });
  if constexpr (std::is_void_v<T>) {
    watched.catchError([](std::exception_ptr e) { fuzz::checkFailure(e); }).ignore();
  } else {
    watched
        .catchError([](std::exception_ptr e) {
          fuzz::checkFailure(e);
          return T{};
        })
        .ignore();
  }
  loop.advance(runtime::Duration(200'000));
  fuzz::check(done);
}

struct Module : fuzz::ModuleWorld {
  // The host's answer to the module's next call of `answered` (others get null).
  std::string answered;
  channels::Reply answer;

  Module() {
    runtime::setDebugPrintSink([](std::string_view) {});
    for (const char* channel : {kContainer, "plugins.device_info", "plugins.package_info"}) {
      link.hostSide().setMessageHandler(channel, [this](const channels::ByteBuffer& message) {
        const channels::StandardMethodCodec codec;
        channels::Reply reply = codec.encodeSuccessEnvelope(Value());
        try {
          if (codec.decodeMethodCall(message).method == answered) reply = answer;
        } catch (const runtime::FormatException&) {
          std::abort();  // the module sends only calls the codec reads
        }
        return runtime::Future<channels::Reply>::value(std::move(reply));
      });
    }
    channels::setDefaultBinaryMessenger(&link.moduleSide());
    app::main({}, "tavlin://nimbo.test/quilla/route");
    settle();
  }

  void settle() { loop.advance(runtime::Duration(200'000)); }

  // Calls the module as the host does and waits for its answer.
  void call(const std::string& channel, const std::string& method, Value arguments) {
    awaitOutcome(loop, channels::MethodChannel(channel, &link.hostSide())
                           .invokeMethod(method, std::move(arguments)));
  }
};

Module& module() {
  static Module* m = new Module();  // lives for the process: the module's globals point into it
  return *m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Module& m = module();
  FuzzedDataProvider input(data, size);
  switch (input.ConsumeIntegralInRange(0, 8)) {
    case 0: {
      // A notification: its name, and its arguments as JSON text (or anything else).
      channels::ValueMap arguments;
      arguments.set(Value("name"),
                    input.ConsumeBool()
                        ? Value(runtime::toValidUtf8(input.ConsumeRandomLengthString(32)))
                        : valueOf(input, 1));
      arguments.set(Value("args"),
                    input.ConsumeBool()
                        ? Value(runtime::toValidUtf8(input.ConsumeRandomLengthString(256)))
                        : valueOf(input, 2));
      m.call(kContainer, "QuillaNotification",
             input.ConsumeBool() ? Value(std::move(arguments)) : valueOf(input, 2));
      break;
    }
    case 1: {
      channels::ValueMap insets;
      for (const char* key : {"top", "leading", "trailing"}) {
        insets.set(Value(key), input.ConsumeBool() ? Value(input.ConsumeFloatingPoint<double>())
                                                   : valueOf(input, 1));
      }
      m.call(kContainer, "container.topBarInsetsChanged",
             input.ConsumeBool() ? Value(std::move(insets)) : valueOf(input, 2));
      if (const auto& insetsNow = app::TopBarInsets::current().value()) {
        fuzz::check(insetsNow->top >= 0 && insetsNow->leading >= 0 && insetsNow->trailing >= 0);
      }
      break;
    }
    case 2:
      m.call(kContainer, input.ConsumeBool() ? "onPageShow" : "onPageHide", valueOf(input, 2));
      break;
    case 3:
      m.call("nimbo.container/init_router",
             input.ConsumeBool() ? "getRoutes"
                                 : runtime::toValidUtf8(input.ConsumeRandomLengthString(16)),
             valueOf(input, 2));
      break;
    case 4:
      m.call(kContainer, runtime::toValidUtf8(input.ConsumeRandomLengthString(40)),
             valueOf(input, 3));
      break;
    case 5: {
      // Bytes that may be no method call at all.
      const std::string channel = input.ConsumeBool() ? kContainer : "nimbo.container/init_router";
      bool done = false;
      m.link.hostSide()
          .send(channel, input.ConsumeRemainingBytes<std::uint8_t>())
          .then([&](const channels::Reply&) { done = true; })
          .ignore();
      m.settle();
      fuzz::check(done);
      break;
    }
    case 6:
      m.answered = "doRequest";
      m.answer = replyOf(input);
      awaitOutcome(m.loop, app::NMBHttpClient::getRequest("https://api.nimbo.test/api/v2/fuzz"));
      break;
    case 7:
      m.answered = "URLRouter.routeURL";
      m.answer = replyOf(input);
      awaitOutcome(m.loop, app::URLRouter::routeURL(
                               runtime::toValidUtf8(input.ConsumeRandomLengthString(64)), false));
      break;
    default: {
      // The referrer the host gives when a page is pushed and shown again.
      m.answered = "page.getQuillaControllerReferURI";
      m.answer = replyOf(input);
      const std::size_t before = app::PageEventManager::stack().size();
      awaitOutcome(m.loop, app::PageEventManager::pushPage("tavlin://nimbo.test/fuzz"));
      awaitOutcome(m.loop, app::PageEventManager::pageShow());
      if (app::PageEventManager::stack().size() > before) app::PageEventManager::popPage();
      break;
    }
  }
  m.answered.clear();
  return 0;
}
