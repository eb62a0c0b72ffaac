// Encode and decode of the traffic of one "doRequest": the call the module sends and the host's
// reply map {"data": ~2 KB of JSON text, "error": null}, each wrapped as the method codec does.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/channels/method_call.hpp"
#include "platform/channels/standard_method_codec.hpp"
#include "platform/channels/value.hpp"

namespace {

using channels::MethodCall;
using channels::StandardMethodCodec;
using channels::Value;

std::string replyJson() {
  std::string json = "{\"code\":0,\"items\":[";
  for (int i = 0; json.size() < 2000; ++i) {
    if (i) json += ',';
    json += "{\"id\":" + std::to_string(1000 + i) + ",\"title\":\"\xE5\xA4\xA9\xE6\xB0\x94 item " +
            std::to_string(i) + "\",\"count\":" + std::to_string(i * 7) +
            ",\"score\":" + std::to_string(i) + ".5,\"tags\":[\"a\",\"b\"],\"hidden\":false}";
  }
  json += "]}";
  return json;
}

const Value& reply() {
  static const Value value = Value::map({{"data", replyJson()}, {"error", nullptr}});
  return value;
}

const MethodCall& call() {
  static const MethodCall value{
      "doRequest",
      Value::map({{"method", "GET"},
                  {"url", "https://api.example.test/api/v2/beans/records?page=2&count=20"},
                  {"params", Value::map({{"page", 2},
                                         {"count", 20},
                                         {"type", "all"},
                                         {"since", 1700000000123LL},
                                         {"ratio", 0.75},
                                         {"ids", Value::list({1, 2, 3, 4})}})}})};
  return value;
}

void EncodeReply(benchmark::State& state) {
  const StandardMethodCodec codec;
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto envelope = codec.encodeSuccessEnvelope(reply());
    bytes += envelope.size();
    benchmark::DoNotOptimize(envelope.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(EncodeReply);

void DecodeReply(benchmark::State& state) {
  const StandardMethodCodec codec;
  const std::vector<std::uint8_t> envelope = codec.encodeSuccessEnvelope(reply());
  for (auto _ : state) {
    Value value = codec.decodeEnvelope(envelope);
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * envelope.size()));
}
BENCHMARK(DecodeReply);

void EncodeCall(benchmark::State& state) {
  const StandardMethodCodec codec;
  for (auto _ : state) {
    auto message = codec.encodeMethodCall(call());
    benchmark::DoNotOptimize(message.data());
  }
}
BENCHMARK(EncodeCall);

void DecodeCall(benchmark::State& state) {
  const StandardMethodCodec codec;
  const std::vector<std::uint8_t> message = codec.encodeMethodCall(call());
  for (auto _ : state) {
    MethodCall decoded = codec.decodeMethodCall(message);
    benchmark::DoNotOptimize(decoded);
  }
}
BENCHMARK(DecodeCall);

// One whole exchange as a channel sees it: call out, reply back.
void RoundTrip(benchmark::State& state) {
  const StandardMethodCodec codec;
  for (auto _ : state) {
    MethodCall received = codec.decodeMethodCall(codec.encodeMethodCall(call()));
    benchmark::DoNotOptimize(received);
    Value answer = codec.decodeEnvelope(codec.encodeSuccessEnvelope(reply()));
    benchmark::DoNotOptimize(answer);
  }
}
BENCHMARK(RoundTrip);

}  // namespace

BENCHMARK_MAIN();
