/*
 * Joins two messengers in one process through the event loop. A send shows the message to the tap,
 * then posts a zero-delay timer that looks up the channel's handler on the peer endpoint and runs
 * it in the zone stored with it. When the handler's future settles, a second zero-delay timer
 * completes the sender's future. Both endpoints share one tap, and each failure along the way ends
 * as an empty reply rather than an error for the sender.
 */
#include "platform/channels/binary_messenger.hpp"

#include "platform/runtime/debug_print.hpp"
#include "platform/runtime/event_loop.hpp"
#include "platform/runtime/zone.hpp"

namespace channels {

class MessengerLink::Endpoint : public BinaryMessenger,
                                public std::enable_shared_from_this<Endpoint> {
 public:
  Endpoint(bool moduleSide, std::shared_ptr<Tap> tap)
      : moduleSide_(moduleSide), tap_(std::move(tap)) {}

  // Held weakly, since each endpoint points at the other and two strong references would keep both
  // alive after the link is gone.
  void connect(const std::shared_ptr<Endpoint>& peer) { peer_ = peer; }

  runtime::Future<Reply> send(const std::string& channel, ByteBuffer message) override {
    runtime::Completer<Reply> completer;
    // Runs synchronously inside send(), before the message is moved into the timer, so messages
    // that nobody handles are tapped too.
    if (*tap_) (*tap_)(channel, moduleSide_, message);
    std::weak_ptr<Endpoint> weakPeer = peer_;
    // Messages are events: they arrive in a later turn, never inside the sender's microtasks.
    auto& loop = runtime::EventLoop::current();
    loop.addTimer(runtime::Duration(0),
                  [weakPeer, channel, message = std::move(message), completer] {
                    // Locked only when the timer fires: if the link was destroyed in between, the
                    // sender still gets an empty reply instead of waiting forever.
                    auto peer = weakPeer.lock();
                    if (!peer) {
                      completer.complete(Reply());
                      return;
                    }
                    peer->receive(channel, message, completer);
                  });
    return completer.future();
  }

  void setMessageHandler(const std::string& channel, MessageHandler handler) override {
    if (!handler) {
      handlers_.erase(channel);
      return;
    }
    // Replaces an earlier handler of the channel; the zone is taken now, at registration, not when
    // a message arrives.
    handlers_[channel] = Registered{runtime::Zone::current(), std::move(handler)};
  }

  bool hasMessageHandler(const std::string& channel) const override {
    return handlers_.count(channel) != 0;
  }

 private:
  struct Registered {
    std::shared_ptr<runtime::Zone> zone;
    MessageHandler handler;
  };

  void receive(const std::string& channel, const ByteBuffer& message,
               const runtime::Completer<Reply>& completer) {
    auto it = handlers_.find(channel);
    if (it == handlers_.end()) {
      completer.complete(Reply());
      return;
    }
    Registered registered = it->second;  // the handler may replace itself while it runs
    // Stays empty when the handler throws before returning a future, which is answered below with
    // an empty reply.
    std::optional<runtime::Future<Reply>> pending;
    registered.zone->run([&] {
      try {
        pending = registered.handler(message);
      } catch (...) {
        runtime::debugPrint("message handler of " + channel +
                            " failed: " + runtime::errorText(std::current_exception()));
      }
    });
    if (!pending) {
      completer.complete(Reply());
      return;
    }
    auto tap = tap_;
    const bool fromModule = !moduleSide_;
    pending->onComplete(
        [completer, tap, channel, fromModule](const Reply* reply, std::exception_ptr error) {
          // Left empty when the future failed, so the error is printed on this side and the sender
          // sees only a missing reply.
          Reply out;
          if (error) {
            runtime::debugPrint("message handler of " + channel +
                                " failed: " + runtime::errorText(error));
          } else if (reply) {
            out = *reply;
          }
          if (*tap && out) (*tap)(channel + " (reply)", fromModule, *out);
          // The reply, too, travels as an event.
          runtime::EventLoop::current().addTimer(
              runtime::Duration(0), [completer, out = std::move(out)] { completer.complete(out); });
        });
  }

  bool moduleSide_;
  std::shared_ptr<Tap> tap_;
  std::weak_ptr<Endpoint> peer_;
  std::map<std::string, Registered> handlers_;
};

MessengerLink::MessengerLink() : tap_(std::make_shared<Tap>()) {
  module_ = std::make_shared<Endpoint>(true, tap_);
  host_ = std::make_shared<Endpoint>(false, tap_);
  module_->connect(host_);
  host_->connect(module_);
}

MessengerLink::~MessengerLink() = default;

BinaryMessenger& MessengerLink::moduleSide() { return *module_; }
BinaryMessenger& MessengerLink::hostSide() { return *host_; }
// Assigns into the shared Tap object instead of replacing the pointer, so both endpoints and
// replies still pending see the new tap.
void MessengerLink::setTap(Tap tap) { *tap_ = std::move(tap); }

}  // namespace channels
