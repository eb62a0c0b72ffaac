/*
 * Carries method calls and their results over a binary messenger as encoded envelopes. Calls are
 * encoded, sent under the channel's name and their replies decoded; incoming calls take the
 * reverse path, with handler failures turned into replies. An empty reply stands for "not
 * implemented" in both directions. Channels hold no handler themselves: it is registered with the
 * messenger under the name.
 */
#include "platform/channels/method_channel.hpp"

#include "platform/channels/missing_plugin_exception.hpp"
#include "platform/channels/platform_exception.hpp"
#include "platform/channels/standard_method_codec.hpp"
#include "platform/runtime/errors.hpp"

namespace channels {
namespace {
// Not owned: whoever sets it must keep the messenger alive, or reset this, while channels still
// use it.
BinaryMessenger* gDefaultMessenger = nullptr;
}  // namespace

BinaryMessenger* defaultBinaryMessenger() { return gDefaultMessenger; }
void setDefaultBinaryMessenger(BinaryMessenger* messenger) { gDefaultMessenger = messenger; }

MethodChannel::MethodChannel(std::string name, BinaryMessenger* messenger)
    : name_(std::move(name)), messenger_(messenger) {}

// Resolved on each use, so a channel without its own messenger may be created before the default
// is set and follows later changes to it.
BinaryMessenger& MethodChannel::messenger() const {
  BinaryMessenger* m = messenger_ ? messenger_ : gDefaultMessenger;
  if (!m) throw runtime::StateError("no binary messenger for channel " + name_);
  return *m;
}

runtime::Future<Value> MethodChannel::invokeMethod(const std::string& method,
                                                   Value arguments) const {
  const StandardMethodCodec codec;
  ByteBuffer message = codec.encodeMethodCall(MethodCall{method, std::move(arguments)});
  // The callback runs in a later turn, when this channel object may be gone, so it captures copies
  // instead of this.
  const std::string channel = name_;
  return messenger().send(channel, std::move(message)).then([method, channel](const Reply& reply) {
    if (!reply) {
      throw MissingPluginException("No implementation found for method " + method + " on channel " +
                                   channel);
    }
    return StandardMethodCodec().decodeEnvelope(*reply);
  });
}

void MethodChannel::setMethodCallHandler(Handler handler) const {
  if (!handler) {
    messenger().setMessageHandler(name_, {});
    return;
  }
  messenger().setMessageHandler(
      name_, [handler = std::move(handler)](const ByteBuffer& message) -> runtime::Future<Reply> {
        const StandardMethodCodec codec;
        // Rethrows the error to sort it by type. A PlatformException keeps its code, message and
        // details, but its stack trace is not sent; a MissingPluginException becomes the empty
        // reply.
        auto encodeFailure = [](std::exception_ptr error) -> Reply {
          const StandardMethodCodec c;
          try {
            std::rethrow_exception(error);
          } catch (const PlatformException& e) {
            return c.encodeErrorEnvelope(e.code(), e.message(), e.details());
          } catch (const MissingPluginException&) {
            return Reply();
          } catch (...) {
            return c.encodeErrorEnvelope("error", runtime::errorText(std::current_exception()),
                                         Value());
          }
        };
        runtime::Future<Value> result;
        // Catches what is thrown before a future exists, including a message that does not decode.
        try {
          result = handler(codec.decodeMethodCall(message));
        } catch (...) {
          return runtime::Future<Reply>::value(encodeFailure(std::current_exception()));
        }
        // catchError comes after then, so it covers both a failed handler future and a result that
        // cannot be encoded.
        return result
            .then([](const Value& v) -> Reply {
              return StandardMethodCodec().encodeSuccessEnvelope(v);
            })
            .catchError(encodeFailure);
      });
}

}  // namespace channels
