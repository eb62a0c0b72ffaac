// Encode and decode of the traffic of one "doRequest": the call the module sends and the host's
// reply map {"data": ~2 KB of JSON text, "error": null}, each wrapped as the method codec does.
//
// The same values go through msgpack-c as a baseline (when the build found it): packed from the
// same Value trees into an msgpack_sbuffer, unpacked with msgpack_unpack into a zone. Its objects
// point into the input and are only valid with their zone, while our decoder hands out owned,
// UTF-8-checked values; the "msgpack_to_value" variants add turning the objects into the same
// Value trees (checking the texts as ours does), which is what a channel would have to do.
// RoundTrip/compare times the three alternately in one loop and prints their ratios.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/channels/method_call.hpp"
#include "platform/channels/standard_method_codec.hpp"
#include "platform/channels/value.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/text.hpp"

#if NIMBO_MSGPACK_BASELINE
#include <msgpack.h>
#endif

namespace {

using channels::MethodCall;
using channels::StandardMethodCodec;
using channels::Value;
using channels::ValueKind;

// Adds items until the text reaches 2000 bytes. The length is tested before each item, so the
// result runs over by less than one item, roughly 90 bytes, plus the closing brackets.
std::string replyJson() {
  std::string json = "{\"code\":0,\"items\":[";
  for (int i = 0; json.size() < 2000; ++i) {
    if (i) json += ',';
    // The escapes are two three-byte UTF-8 characters, so the text check also meets multi-byte
    // sequences. The space after \x94 ends that escape; a hex digit there would be read as part of
    // it.
    json += "{\"id\":" + std::to_string(1000 + i) + ",\"title\":\"\xE5\xA4\xA9\xE6\xB0\x94 item " +
            std::to_string(i) + "\",\"count\":" + std::to_string(i * 7) +
            ",\"score\":" + std::to_string(i) + ".5,\"tags\":[\"a\",\"b\"],\"hidden\":false}";
  }
  json += "]}";
  return json;
}

// Built once, on first use, and then shared. Our codec and the msgpack variants encode this same
// tree, so their times compare like with like.
const Value& reply() {
  static const Value value = Value::map({{"data", replyJson()}, {"error", nullptr}});
  return value;
}

// The arguments mix the shapes a codec must handle: nested maps, a list, texts, a double, small
// integers and 1700000000123, which does not fit in 32 bits.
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

// The throughput counts encoded bytes: each envelope's size is added up, and the sum is given to
// the state once the loop is over.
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
  // Encoded once before the loop, so that only decoding is timed. Every pass reads the same bytes,
  // which is why the throughput is simply iterations times size.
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
  // As in DecodeReply, the message is prepared outside the timed loop.
  const std::vector<std::uint8_t> message = codec.encodeMethodCall(call());
  for (auto _ : state) {
    MethodCall decoded = codec.decodeMethodCall(message);
    benchmark::DoNotOptimize(decoded);
  }
}
BENCHMARK(DecodeCall);

// The strict UTF-8 check alone on the reply's text, which both encoding and decoding run.
void Utf8CheckReplyText(benchmark::State& state) {
  // Looked up before the loop, so the map access is not part of the measured time.
  const std::string& text = reply()["data"].asString();
  for (auto _ : state) benchmark::DoNotOptimize(runtime::isValidUtf8(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(Utf8CheckReplyText);

// One whole exchange as a channel sees it: call out, reply back.
void oursRoundTrip(const StandardMethodCodec& codec) {
  // The encoded message is a temporary that is gone by the next line. That works because the
  // decoded call owns its data.
  MethodCall received = codec.decodeMethodCall(codec.encodeMethodCall(call()));
  benchmark::DoNotOptimize(received);
  Value answer = codec.decodeEnvelope(codec.encodeSuccessEnvelope(reply()));
  benchmark::DoNotOptimize(answer);
}

void RoundTrip(benchmark::State& state) {
  const StandardMethodCodec codec;
  for (auto _ : state) oursRoundTrip(codec);
}
BENCHMARK(RoundTrip);

#if NIMBO_MSGPACK_BASELINE

// msgpack-c as a channel would use it. A call is the method name then the arguments, a reply
// the success marker 0 then the result: two objects each, as in our form.
namespace mp {

// Writes one value depth first, calling itself for list elements and for both keys and values of
// maps. The typed number lists become ordinary msgpack arrays, so their element type is not kept:
// toValue turns them into plain lists.
void pack(msgpack_packer& packer, const Value& value) {
  // Shared by the four typed lists. The element type picks the branch at compile time: floats are
  // widened to double, and 32-bit integers go through the 64-bit call.
  const auto numbers = [&packer](const auto& values) {
    msgpack_pack_array(&packer, values.size());
    for (const auto element : values) {
      if constexpr (std::is_floating_point_v<std::decay_t<decltype(element)>>) {
        msgpack_pack_double(&packer, element);
      } else {
        msgpack_pack_int64(&packer, element);
      }
    }
  };
  switch (value.kind()) {
    case ValueKind::null:
      msgpack_pack_nil(&packer);
      return;
    case ValueKind::boolean:
      value.asBool() ? msgpack_pack_true(&packer) : msgpack_pack_false(&packer);
      return;
    case ValueKind::integer:
      // msgpack-c picks the shortest form for the number: 20 takes one byte, 1700000000123 takes
      // nine.
      msgpack_pack_int64(&packer, value.asInt());
      return;
    case ValueKind::real:
      msgpack_pack_double(&packer, value.asDouble());
      return;
    case ValueKind::text: {
      const std::string& text = value.asString();
      msgpack_pack_str_with_body(&packer, text.data(), text.size());
      return;
    }
    case ValueKind::uint8List: {
      const auto& bytes = value.asBytes();
      msgpack_pack_bin_with_body(&packer, bytes.data(), bytes.size());
      return;
    }
    case ValueKind::int32List:
      numbers(value.asInt32List());
      return;
    case ValueKind::int64List:
      numbers(value.asInt64List());
      return;
    case ValueKind::float32List:
      numbers(value.asFloat32List());
      return;
    case ValueKind::float64List:
      numbers(value.asFloat64List());
      return;
    case ValueKind::list:
      // The header states how many elements follow, so exactly that many must be packed after it;
      // otherwise the reader would take later objects for elements.
      msgpack_pack_array(&packer, value.asList().size());
      for (const Value& element : value.asList()) pack(packer, element);
      return;
    case ValueKind::map:
      // The count is of pairs, and each pair is written as key then value, making two objects per
      // entry.
      msgpack_pack_map(&packer, value.asMap().size());
      for (const auto& [key, element] : value.asMap()) {
        pack(packer, key);
        pack(packer, element);
      }
      return;
  }
}

// An encoded message, as msgpack_sbuffer holds it.
class Packed {
 public:
  Packed() { msgpack_sbuffer_init(&buffer_); }
  ~Packed() { msgpack_sbuffer_destroy(&buffer_); }
  // The buffer is freed in the destructor, so a copy would free the same memory a second time.
  Packed(const Packed&) = delete;
  Packed& operator=(const Packed&) = delete;

  // The packer keeps a pointer to buffer_, so it can be returned by value but must not be used
  // after this Packed is gone.
  msgpack_packer packer() {
    msgpack_packer packer;
    msgpack_packer_init(&packer, &buffer_, msgpack_sbuffer_write);
    return packer;
  }
  // Take the pointer only when encoding is finished, since the buffer may move as it grows.
  const char* data() const { return buffer_.data; }
  std::size_t size() const { return buffer_.size; }

 private:
  msgpack_sbuffer buffer_;
};

// Name first, then arguments: Unpacked hands them back in that order as first() and second().
void encodeCall(Packed& out, const MethodCall& call) {
  msgpack_packer packer = out.packer();
  msgpack_pack_str_with_body(&packer, call.method.data(), call.method.size());
  pack(packer, call.arguments);
}

void encodeReply(Packed& out, const Value& result) {
  msgpack_packer packer = out.packer();
  // The marker takes a single byte and is what isSuccess looks for on the other side.
  msgpack_pack_uint8(&packer, 0);
  pack(packer, result);
}

// Two objects unpacked from one message into one zone; they point into the message.
class Unpacked {
 public:
  // Accepts exactly two objects. The first unpack must report extra bytes, meaning an object was
  // read and more follows; the second must report success, meaning it ended with the input. A
  // message with one object fails the first test, and one with three fails the second.
  Unpacked(const char* data, std::size_t size) {
    msgpack_zone_init(&zone_, MSGPACK_ZONE_CHUNK_SIZE);
    // Each unpack moves the offset past what it has read, so the second call starts where the
    // first object ended.
    std::size_t offset = 0;
    if (msgpack_unpack(data, size, &offset, &zone_, &first_) != MSGPACK_UNPACK_EXTRA_BYTES ||
        msgpack_unpack(data, size, &offset, &zone_, &second_) != MSGPACK_UNPACK_SUCCESS) {
      // A constructor that throws never gets its destructor run, so the zone has to be released
      // here.
      msgpack_zone_destroy(&zone_);
      throw runtime::FormatException("msgpack: not two objects");
    }
  }
  ~Unpacked() { msgpack_zone_destroy(&zone_); }
  // A copy would share the zone's memory and destroy it twice.
  Unpacked(const Unpacked&) = delete;
  Unpacked& operator=(const Unpacked&) = delete;

  // The objects refer to the zone and to the message, so both this Unpacked and the message's
  // buffer must outlive any use of them.
  const msgpack_object& first() const { return first_; }
  const msgpack_object& second() const { return second_; }

 private:
  msgpack_zone zone_;
  msgpack_object first_;
  msgpack_object second_;
};

// Returns a view into the message without copying. The UTF-8 check makes this side do the same
// work on texts as our decoder.
std::string_view textOf(const msgpack_object& object) {
  if (object.type != MSGPACK_OBJECT_STR) throw runtime::FormatException("msgpack: not a text");
  const std::string_view text(object.via.str.ptr, object.via.str.size);
  if (!runtime::isValidUtf8(text)) throw runtime::FormatException("msgpack: invalid UTF-8");
  return text;
}

// The owned Value tree our decoder would have produced.
Value toValue(const msgpack_object& object) {
  // Arrays and maps are converted recursively, map keys included, so the finished tree no longer
  // needs the message or the zone.
  switch (object.type) {
    case MSGPACK_OBJECT_NIL:
      return Value();
    case MSGPACK_OBJECT_BOOLEAN:
      return Value(object.via.boolean);
    case MSGPACK_OBJECT_POSITIVE_INTEGER:
      // msgpack's positive integers go up to 2^64 - 1, but Value holds a signed 64-bit number.
      // Without this test 2^63 would come out negative after the cast.
      if (object.via.u64 > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        throw runtime::FormatException("msgpack: integer above 2^63 - 1");
      return Value(static_cast<std::int64_t>(object.via.u64));
    case MSGPACK_OBJECT_NEGATIVE_INTEGER:
      return Value(object.via.i64);
    // The unpacker stores both widths as a double in f64, so one case serves them both.
    case MSGPACK_OBJECT_FLOAT32:
    case MSGPACK_OBJECT_FLOAT64:
      return Value(object.via.f64);
    case MSGPACK_OBJECT_STR:
      return Value(textOf(object));
    case MSGPACK_OBJECT_BIN: {
      const auto* start = reinterpret_cast<const std::uint8_t*>(object.via.bin.ptr);
      return Value(std::vector<std::uint8_t>(start, start + object.via.bin.size));
    }
    case MSGPACK_OBJECT_ARRAY: {
      channels::ValueList values;
      values.reserve(object.via.array.size);
      for (std::uint32_t i = 0; i < object.via.array.size; ++i)
        values.push_back(toValue(object.via.array.ptr[i]));
      return Value(std::move(values));
    }
    case MSGPACK_OBJECT_MAP: {
      channels::ValueMap entries;
      entries.reserve(object.via.map.size);
      for (std::uint32_t i = 0; i < object.via.map.size; ++i) {
        const msgpack_object_kv& entry = object.via.map.ptr[i];
        entries.set(toValue(entry.key), toValue(entry.val));
      }
      return Value(std::move(entries));
    }
    default:
      // Extension types, for example, end up here; pack never writes them.
      throw runtime::FormatException("msgpack: unsupported object type");
  }
}

bool isSuccess(const msgpack_object& marker) {
  // The type is tested before the number because via is a union, and u64 only has meaning for a
  // positive integer.
  return marker.type == MSGPACK_OBJECT_POSITIVE_INTEGER && marker.via.u64 == 0;
}

// Call out and reply back, the receiver reading msgpack's objects where they lie.
void roundTrip() {
  Packed outgoing;
  encodeCall(outgoing, call());
  {
    // The inner block destroys the received objects and their zone before the reply is encoded, so
    // the two halves do not overlap. outgoing is declared outside because the objects point into
    // it.
    const Unpacked received(outgoing.data(), outgoing.size());
    // Only the type is looked at: the name is neither copied nor checked for UTF-8, which keeps
    // this variant to the bare cost of msgpack.
    if (received.first().type != MSGPACK_OBJECT_STR) throw runtime::FormatException("no method");
    benchmark::DoNotOptimize(&received.second());
  }
  Packed incoming;
  encodeReply(incoming, reply());
  const Unpacked answer(incoming.data(), incoming.size());
  if (!isSuccess(answer.first())) throw runtime::FormatException("no success marker");
  benchmark::DoNotOptimize(&answer.second());
}

// The same, each side ending with the owned values our codec gives.
void roundTripToValue() {
  Packed outgoing;
  encodeCall(outgoing, call());
  {
    const Unpacked received(outgoing.data(), outgoing.size());
    // The name is copied into a string because textOf gives only a view into outgoing.
    MethodCall decoded{std::string(textOf(received.first())), toValue(received.second())};
    benchmark::DoNotOptimize(decoded);
  }
  Packed incoming;
  encodeReply(incoming, reply());
  const Unpacked answer(incoming.data(), incoming.size());
  if (!isSuccess(answer.first())) throw runtime::FormatException("no success marker");
  Value result = toValue(answer.second());
  benchmark::DoNotOptimize(result);
}

}  // namespace mp

void MsgpackEncodeReply(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    // A new buffer for each pass, so its allocation, growth and release are timed, just as our
    // codec returns a new envelope on every call.
    mp::Packed envelope;
    mp::encodeReply(envelope, reply());
    bytes += envelope.size();
    benchmark::DoNotOptimize(envelope.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
// The name begins like our own benchmark's, so a filter on "EncodeReply" runs both.
BENCHMARK(MsgpackEncodeReply)->Name("EncodeReply/msgpack");

void MsgpackDecodeReply(benchmark::State& state) {
  mp::Packed envelope;
  mp::encodeReply(envelope, reply());
  for (auto _ : state) {
    // Setting up and destroying the zone is part of each pass, as every message would need its
    // own.
    const mp::Unpacked value(envelope.data(), envelope.size());
    benchmark::DoNotOptimize(&value.second());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * envelope.size()));
}
BENCHMARK(MsgpackDecodeReply)->Name("DecodeReply/msgpack");

void MsgpackDecodeReplyToValue(benchmark::State& state) {
  mp::Packed envelope;
  mp::encodeReply(envelope, reply());
  for (auto _ : state) {
    const mp::Unpacked unpacked(envelope.data(), envelope.size());
    // Measures unpacking plus conversion. Comparing it with DecodeReply/msgpack shows what
    // building the owned tree costs.
    Value value = mp::toValue(unpacked.second());
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * envelope.size()));
}
BENCHMARK(MsgpackDecodeReplyToValue)->Name("DecodeReply/msgpack_to_value");

void MsgpackEncodeCall(benchmark::State& state) {
  for (auto _ : state) {
    mp::Packed message;
    mp::encodeCall(message, call());
    benchmark::DoNotOptimize(message.data());
  }
}
BENCHMARK(MsgpackEncodeCall)->Name("EncodeCall/msgpack");

void MsgpackDecodeCall(benchmark::State& state) {
  mp::Packed message;
  mp::encodeCall(message, call());
  for (auto _ : state) {
    const mp::Unpacked unpacked(message.data(), message.size());
    benchmark::DoNotOptimize(&unpacked.second());
  }
}
BENCHMARK(MsgpackDecodeCall)->Name("DecodeCall/msgpack");

void MsgpackDecodeCallToValue(benchmark::State& state) {
  mp::Packed message;
  mp::encodeCall(message, call());
  for (auto _ : state) {
    const mp::Unpacked unpacked(message.data(), message.size());
    // The name goes through textOf as well, so both parts of the call are checked and copied as in
    // roundTripToValue.
    MethodCall decoded{std::string(mp::textOf(unpacked.first())), mp::toValue(unpacked.second())};
    benchmark::DoNotOptimize(decoded);
  }
}
BENCHMARK(MsgpackDecodeCallToValue)->Name("DecodeCall/msgpack_to_value");

void MsgpackRoundTrip(benchmark::State& state) {
  for (auto _ : state) mp::roundTrip();
}
BENCHMARK(MsgpackRoundTrip)->Name("RoundTrip/msgpack");

void MsgpackRoundTripToValue(benchmark::State& state) {
  for (auto _ : state) mp::roundTripToValue();
}
BENCHMARK(MsgpackRoundTripToValue)->Name("RoundTrip/msgpack_to_value");

// The three round trips in turns within one loop, so that they share the machine's state; the
// counters are ns per round trip and ours over each baseline (below 1: ours is faster).
void RoundTripCompare(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  // The clock is read once before and once after each batch, so its cost is spread over 32 round
  // trips instead of weighing on every one.
  constexpr int kBatch = 32;
  const StandardMethodCodec codec;
  Clock::duration ours{}, raw{}, owned{};
  // Adds one batch's time to the given total, so each kind builds up its own sum across all
  // passes.
  const auto timed = [](Clock::duration& total, auto&& run) {
    const auto start = Clock::now();
    for (int i = 0; i < kBatch; ++i) run();
    total += Clock::now() - start;
  };
  // One pass runs 3 x 32 = 96 round trips, so the time the library reports for this benchmark
  // covers all three kinds; the counters hold the separate figures.
  for (auto _ : state) {
    timed(ours, [&] { oursRoundTrip(codec); });
    timed(raw, [] { mp::roundTrip(); });
    timed(owned, [] { mp::roundTripToValue(); });
  }
  // The number of round trips of each kind: 1000 iterations give 32,000. A total of 64 ms would
  // then come out as 2000 ns each.
  const double runs = static_cast<double>(state.iterations()) * kBatch;
  const auto ns = [runs](Clock::duration total) {
    return static_cast<double>(
               std::chrono::duration_cast<std::chrono::nanoseconds>(total).count()) /
           runs;
  };
  state.counters["ours_ns"] = ns(ours);
  state.counters["msgpack_ns"] = ns(raw);
  state.counters["msgpack_to_value_ns"] = ns(owned);
  // With ours at 1500 ns and msgpack at 2000 ns this gives 0.75.
  state.counters["ratio"] = ns(ours) / ns(raw);
  state.counters["ratio_to_value"] = ns(ours) / ns(owned);
}
BENCHMARK(RoundTripCompare)->Name("RoundTrip/compare");

#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef NIMBO_MSGPACK_MISSING
  // Goes to stderr, so the note does not mix with a report written to stdout.
  std::fprintf(stderr, "channels_bench: no msgpack-c baseline in this build (%s)\n",
               NIMBO_MSGPACK_MISSING);
#endif
  // Initialize takes the flags it knows out of argv, so it must run before the check below, which
  // treats whatever is left as an error and ends with status 1 before anything is measured.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
