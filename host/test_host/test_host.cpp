/*
 * Plays the host's end of the method channels for tests. A message on a listened channel is
 * decoded, recorded, and then either parked with an open completer or answered at once; both ways
 * choose the reply through the same script lookup and encode it with the same function. Scripts,
 * holds and parked calls go by method name alone, so channels that share a method name share them
 * too.
 */
#include "host/test_host/test_host.hpp"

#include "platform/channels/method_channel.hpp"
#include "platform/channels/standard_method_codec.hpp"
#include "platform/runtime/errors.hpp"

namespace host {

using channels::MethodCall;
using channels::Value;

TestHost::TestHost(channels::BinaryMessenger& hostSide) : messenger_(hostSide) {}

TestHost::~TestHost() {
  // The handlers capture this object, so they must be gone from the messenger before it is.
  for (const auto& channel : channels_) messenger_.setMessageHandler(channel, {});
}

void TestHost::listen(const std::string& channel) {
  channels_.push_back(channel);
  messenger_.setMessageHandler(channel, [this, channel](const channels::ByteBuffer& message) {
    MethodCall call;
    try {
      call = channels::StandardMethodCodec().decodeMethodCall(message);
    } catch (...) {
      // Bytes that do not decode are answered but not recorded, as there is no call to record.
      return runtime::Future<channels::Reply>::value(
          encode(HostReply::error("bad-call", runtime::errorText(std::current_exception()))));
    }
    // Recorded before the hold is looked at, so a held call already counts in calls().
    calls_.push_back({channel, call});
    if (holding_[call.method]) {
      Held held{call, {}};
      // The future is taken first because the next line moves the completer into the queue.
      auto future = held.completer.future();
      held_.push_back(std::move(held));
      return future;
    }
    return runtime::Future<channels::Reply>::value(encode(scriptedReply(call)));
  });
}

TestHost& TestHost::reply(const std::string& method, HostReply reply) {
  replies_[method].push_back(std::move(reply));
  return *this;
}

TestHost& TestHost::respond(const std::string& method, Responder responder) {
  responders_[method] = std::move(responder);
  return *this;
}

// Switching a hold off affects later calls only; those already held still wait for a release.
TestHost& TestHost::hold(const std::string& method, bool on) {
  holding_[method] = on;
  return *this;
}

// Recorded calls, held calls and the default reply stay. A held call released by index after this
// gets the default reply unless a new script was set.
void TestHost::clearScripts() {
  replies_.clear();
  responders_.clear();
  holding_.clear();
}

// A responder wins over queued replies. With A and B queued, three calls get A, B and B.
HostReply TestHost::scriptedReply(const MethodCall& call) {
  if (auto r = responders_.find(call.method); r != responders_.end()) return r->second(call);
  auto it = replies_.find(call.method);
  if (it == replies_.end() || it->second.empty()) return defaultReply_;
  HostReply reply = it->second.front();
  if (it->second.size() > 1) it->second.pop_front();
  return reply;
}

channels::Reply TestHost::encode(const HostReply& reply) {
  const channels::StandardMethodCodec codec;
  try {
    switch (reply.kind) {
      case HostReply::Kind::success:
        return codec.encodeSuccessEnvelope(reply.value);
      case HostReply::Kind::error:
        return codec.encodeErrorEnvelope(reply.code, reply.message, reply.details);
      case HostReply::Kind::notImplemented:
        // An empty reply is how the channel says that nobody implements the method.
        return channels::Reply();
    }
  } catch (...) {
    // A scripted reply the codec cannot carry (nested too deeply, a text that is not UTF-8) is
    // an error reply that says so; an empty reply would read as a method nobody implements.
    return codec.encodeErrorEnvelope(
        "bad-reply", "the reply cannot be encoded: " + runtime::errorText(std::current_exception()),
        channels::Value());
  }
  return channels::Reply();
}

std::vector<MethodCall> TestHost::callsTo(const std::string& method) const {
  std::vector<MethodCall> out;
  for (const auto& c : calls_) {
    if (c.call.method == method) out.push_back(c.call);
  }
  return out;
}

std::vector<std::string> TestHost::methods() const {
  std::vector<std::string> out;
  out.reserve(calls_.size());
  for (const auto& c : calls_) out.push_back(c.call.method);
  return out;
}

// The reference holds only until the queue of held calls changes.
const MethodCall& TestHost::heldCall(std::size_t index) const {
  if (index >= held_.size())
    throw runtime::RangeError("no held call at index " + std::to_string(index));
  return held_[index].call;
}

void TestHost::release(std::size_t index) {
  if (index >= held_.size())
    throw runtime::RangeError("no held call at index " + std::to_string(index));
  // The script is consulted now, not when the call arrived, so replies set in between count.
  release(index, scriptedReply(held_[index].call));
}

void TestHost::release(std::size_t index, HostReply reply) {
  if (index >= held_.size())
    throw runtime::RangeError("no held call at index " + std::to_string(index));
  // Taken out of the queue before completing, so that whatever the completion sets off finds the
  // queue up to date. Later calls move down by one: after release(0), the former index 1 is index
  // 0.
  Held held = std::move(held_[index]);
  held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(index));
  held.completer.complete(encode(reply));
}

// Releases in order of arrival, including calls that become held while it runs.
void TestHost::releaseAll() {
  while (!held_.empty()) release(0);
}

runtime::Future<Value> TestHost::invoke(const std::string& channel, const std::string& method,
                                        Value arguments) {
  return channels::MethodChannel(channel, &messenger_).invokeMethod(method, std::move(arguments));
}

}  // namespace host
