#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/channels/binary_messenger.hpp"
#include "platform/channels/method_call.hpp"
#include "platform/channels/value.hpp"
#include "platform/runtime/future.hpp"

namespace host {

// One scripted answer of the host.
struct HostReply {
  enum class Kind { success, error, notImplemented };
  Kind kind = Kind::success;
  channels::Value value;
  std::string code;
  std::optional<std::string> message;
  channels::Value details;

  static HostReply success(channels::Value v = channels::Value()) {
    return {Kind::success, std::move(v), {}, {}, {}};
  }
  static HostReply error(std::string code, std::optional<std::string> message = std::nullopt,
                         channels::Value details = channels::Value()) {
    return {Kind::error, {}, std::move(code), std::move(message), std::move(details)};
  }
  static HostReply notImplemented() { return {Kind::notImplemented, {}, {}, {}, {}}; }
};

// The host application's side of the method channels, scripted by a test: records every call
// from the module in order, answers each method with scripted replies, holds replies back to
// release later in any order, and calls the module. It speaks only encoded messages.
class TestHost {
 public:
  struct Call {
    std::string channel;
    channels::MethodCall call;
  };
  using Responder = std::function<HostReply(const channels::MethodCall&)>;

  explicit TestHost(channels::BinaryMessenger& hostSide);
  ~TestHost();
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  // Starts answering calls on a channel.
  void listen(const std::string& channel);

  // Replies queued for a method (any channel), used one per call; the last one stays and answers
  // every further call.
  TestHost& reply(const std::string& method, HostReply reply);
  TestHost& replyValue(const std::string& method, channels::Value value) {
    return reply(method, HostReply::success(std::move(value)));
  }
  // Computes the reply from the call.
  TestHost& respond(const std::string& method, Responder responder);
  // Holds every following call of the method until released.
  TestHost& hold(const std::string& method, bool on = true);
  // The answer to methods without a script: success with null unless changed.
  void setDefaultReply(HostReply reply) { defaultReply_ = std::move(reply); }
  void clearScripts();

  // Calls received so far, in order.
  const std::vector<Call>& calls() const { return calls_; }
  std::vector<channels::MethodCall> callsTo(const std::string& method) const;
  std::vector<std::string> methods() const;
  void clearCalls() { calls_.clear(); }

  // Held calls, oldest first.
  std::size_t heldCount() const { return held_.size(); }
  const channels::MethodCall& heldCall(std::size_t index) const;
  // Answers a held call with its script, or with the given reply.
  void release(std::size_t index);
  void release(std::size_t index, HostReply reply);
  void releaseAll();

  // Calls the module on a channel; fails like any channel call does.
  runtime::Future<channels::Value> invoke(const std::string& channel, const std::string& method,
                                          channels::Value arguments = channels::Value());

 private:
  struct Held {
    channels::MethodCall call;
    runtime::Completer<channels::Reply> completer;
  };
  HostReply scriptedReply(const channels::MethodCall& call);
  static channels::Reply encode(const HostReply& reply);

  channels::BinaryMessenger& messenger_;
  std::vector<std::string> channels_;
  std::vector<Call> calls_;
  std::map<std::string, std::deque<HostReply>> replies_;
  std::map<std::string, Responder> responders_;
  std::map<std::string, bool> holding_;
  std::deque<Held> held_;
  HostReply defaultReply_ = HostReply::success();
};

}  // namespace host
