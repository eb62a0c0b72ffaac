// Signed parameters per second against a bare OpenSSL HMAC-SHA1 of the same content with one
// context kept for the run (keyed again per message, no context made): the least a caller of
// OpenSSL's MAC pays per message. In SignedVsBareHmac "ratio" is the cost of one signed request
// over one such HMAC and "signed_rate_of_bare" the signing rate as a share of the HMAC's rate
// (the goal: at least 0.7). BareHmacSha1 makes, keys and frees a context per message.

#include <benchmark/benchmark.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <string>

#include "bench/support/thread_clock.hpp"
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

EVP_MAC* fetchedHmac() {
  static EVP_MAC* const mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
  return mac;
}

EVP_MAC_CTX* newHmacSha1Context() {
  EVP_MAC_CTX* c = EVP_MAC_CTX_new(fetchedHmac());
  char digest[] = "SHA1";
  const OSSL_PARAM params[] = {
      OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
      OSSL_PARAM_construct_end(),
  };
  EVP_MAC_CTX_set_params(c, params);
  return c;
}

void macOnce(EVP_MAC_CTX* mac) {
  unsigned char out[EVP_MAX_MD_SIZE];
  std::size_t length = 0;
  EVP_MAC_init(mac, reinterpret_cast<const unsigned char*>(kSecret), sizeof kSecret - 1, nullptr);
  EVP_MAC_update(mac, reinterpret_cast<const unsigned char*>(kContent.data()), kContent.size());
  benchmark::DoNotOptimize(EVP_MAC_final(mac, out, &length, sizeof out));
  benchmark::DoNotOptimize(out);
}

void bareHmacOnce() {
  EVP_MAC_CTX* mac = newHmacSha1Context();
  macOnce(mac);
  EVP_MAC_CTX_free(mac);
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

void BareHmacSha1KeptContext(benchmark::State& state) {
  EVP_MAC_CTX* mac = newHmacSha1Context();
  for (auto _ : state) macOnce(mac);
  EVP_MAC_CTX_free(mac);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BareHmacSha1KeptContext);

// Alternating batches of both, so the ratio is measured under the same conditions, in the
// thread's CPU time (on a shared machine the wall clock also counts other processes' turns).
void SignedVsBareHmac(benchmark::State& state) {
  constexpr int kBatch = 256;
  EVP_MAC_CTX* mac = newHmacSha1Context();
  double signedSeconds = 0, bareSeconds = 0;
  for (auto _ : state) {
    double start = bench::threadSeconds();
    for (int i = 0; i < kBatch; ++i) signOnce();
    signedSeconds += bench::threadSeconds() - start;
    start = bench::threadSeconds();
    for (int i = 0; i < kBatch; ++i) macOnce(mac);
    bareSeconds += bench::threadSeconds() - start;
  }
  EVP_MAC_CTX_free(mac);
  const double count = static_cast<double>(state.iterations()) * kBatch;
  if (signedSeconds > 0 && bareSeconds > 0) {
    state.counters["signed_per_s"] = count / signedSeconds;
    state.counters["bare_hmac_per_s"] = count / bareSeconds;
    state.counters["ratio"] = signedSeconds / bareSeconds;
    state.counters["signed_rate_of_bare"] = bareSeconds / signedSeconds;
  }
}
BENCHMARK(SignedVsBareHmac);

}  // namespace

BENCHMARK_MAIN();
