// Signed parameters per second against a bare OpenSSL HMAC-SHA1 of the same content.
// "ratio" in SignedVsBareHmac is the cost of one signed request over one bare HMAC.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <chrono>
#include <string>

#include "cryptology/nmb_request_signature.hpp"

namespace {

constexpr char kSecret[] = "0123456789abcdef";
constexpr char kToken[] = "tok123";
constexpr char kPath[] = "api/v2/calendar/today";
// What the signature covers for kPath and kToken at the fixed clock below.
const std::string kContent = "GET&%2Fapi%2Fv2%2Fcalendar%2Ftoday&tok123&1700000000";

const cryptology::Parameters& requestParameters() {
  static const cryptology::Parameters parameters{
      {"version", "7.80.0"},
      {"apikey", "dev-api-key-not-real-0000000000x"},
      {"udid", "0123456789abcdef0123456789abcdef01234567"},
      {"tavlin_udid", "fedcba9876543210"},
      {"alt", "json"},
      {"timezone", "Asia/Shanghai"},
  };
  return parameters;
}

double fixedClock() { return 1700000000.25; }

void signOnce() {
  auto result = cryptology::NMBRequestSignature::createSignedParametersFromMethod(
      "GET", kPath, kToken, requestParameters(), kSecret, fixedClock);
  benchmark::DoNotOptimize(result);
}

void bareHmacOnce() {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  benchmark::DoNotOptimize(HMAC(EVP_sha1(), kSecret, sizeof kSecret - 1,
                                reinterpret_cast<const unsigned char*>(kContent.data()),
                                kContent.size(), out, &length));
  benchmark::DoNotOptimize(out);
}

void SignedParameters(benchmark::State& state) {
  for (auto _ : state) signOnce();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SignedParameters);

void BareHmacSha1(benchmark::State& state) {
  for (auto _ : state) bareHmacOnce();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BareHmacSha1);

// Alternating batches of both, so the ratio is measured under the same conditions.
void SignedVsBareHmac(benchmark::State& state) {
  constexpr int kBatch = 256;
  using Clock = std::chrono::steady_clock;
  Clock::duration signedTime{};
  Clock::duration bareTime{};
  for (auto _ : state) {
    auto start = Clock::now();
    for (int i = 0; i < kBatch; ++i) signOnce();
    signedTime += Clock::now() - start;
    start = Clock::now();
    for (int i = 0; i < kBatch; ++i) bareHmacOnce();
    bareTime += Clock::now() - start;
  }
  const double count = static_cast<double>(state.iterations()) * kBatch;
  const double signedSeconds = std::chrono::duration<double>(signedTime).count();
  const double bareSeconds = std::chrono::duration<double>(bareTime).count();
  if (signedSeconds > 0 && bareSeconds > 0) {
    state.counters["signed_per_s"] = count / signedSeconds;
    state.counters["bare_hmac_per_s"] = count / bareSeconds;
    state.counters["ratio"] = signedSeconds / bareSeconds;
  }
}
BENCHMARK(SignedVsBareHmac);

}  // namespace

BENCHMARK_MAIN();
