#include "platform/runtime/text.hpp"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/runtime/errors.hpp"

namespace runtime {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

struct Decoded {
  char32_t codePoint;
  std::size_t length;  // bytes taken; at least 1
  bool valid;
};

// Reads one code point at `i` (i < text.size()). An invalid sequence takes its maximal
// subpart: the bytes that could still have started a well-formed sequence, at least one.
Decoded decodeAt(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) return {b0, 1, true};
  std::size_t need = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  char32_t cp = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) low = 0xA0;   // no overlong forms
    if (b0 == 0xED) high = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    cp = b0 & 0x07;
    if (b0 == 0xF0) low = 0x90;   // no overlong forms
    if (b0 == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return {0xFFFD, 1, false};
  }
  std::size_t length = 1;
  for (std::size_t k = 0; k < need; ++k) {
    if (i + length >= text.size()) return {0xFFFD, length, false};
    const unsigned char b = byte(i + length);
    if (b < low || b > high) return {0xFFFD, length, false};
    low = 0x80;
    high = 0xBF;
    cp = (cp << 6) | (b & 0x3F);
    ++length;
  }
  return {cp, length, true};
}

bool isAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// One character break iterator per thread: opening one loads rules and is not cheap.
class BreakIteratorCache {
 public:
  ~BreakIteratorCache() {
    if (iterator_ != nullptr) ubrk_close(iterator_);
  }
  UBreakIterator* get() {
    if (iterator_ == nullptr) {
      UErrorCode status = U_ZERO_ERROR;
      iterator_ = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
      if (U_FAILURE(status)) {
        iterator_ = nullptr;
        throw StateError(std::string("cannot open the grapheme break iterator: ") +
                         u_errorName(status));
      }
    }
    return iterator_;
  }

 private:
  UBreakIterator* iterator_ = nullptr;
};

// Calls onCluster(begin, end) for each grapheme cluster of valid UTF-8, in byte offsets, until
// it returns false.
template <typename OnCluster>
void forEachGrapheme(std::string_view valid, OnCluster onCluster) {
  if (valid.empty()) return;
  if (isAscii(valid)) {
    // In ASCII only CR LF joins into one cluster.
    std::size_t i = 0;
    while (i < valid.size()) {
      const std::size_t length =
          (valid[i] == '\r' && i + 1 < valid.size() && valid[i + 1] == '\n') ? 2 : 1;
      if (!onCluster(i, i + length)) return;
      i += length;
    }
    return;
  }
  if (valid.size() > static_cast<std::size_t>(INT32_MAX)) {
    throw RangeError("text too long for grapheme segmentation");
  }
  static thread_local BreakIteratorCache cache;
  UBreakIterator* iterator = cache.get();
  UErrorCode status = U_ZERO_ERROR;
  UText* utext = utext_openUTF8(nullptr, valid.data(), static_cast<int64_t>(valid.size()), &status);
  if (U_FAILURE(status)) {
    throw StateError(std::string("cannot read text for grapheme segmentation: ") +
                     u_errorName(status));
  }
  ubrk_setUText(iterator, utext, &status);
  if (U_FAILURE(status)) {
    utext_close(utext);
    throw StateError(std::string("cannot segment text into graphemes: ") + u_errorName(status));
  }
  // With UTF-8 UText, break positions are byte offsets into `valid`.
  int32_t begin = ubrk_first(iterator);
  for (int32_t end = ubrk_next(iterator); end != UBRK_DONE; end = ubrk_next(iterator)) {
    if (!onCluster(static_cast<std::size_t>(begin), static_cast<std::size_t>(end))) break;
    begin = end;
  }
  utext_close(utext);
}

}  // namespace

std::size_t utf8SequenceLength(std::string_view text, std::size_t pos) {
  const Decoded d = decodeAt(text, pos);
  return d.valid ? d.length : 0;
}

// Every text crossing a channel is checked, so the check is written for speed; it accepts exactly
// what decodeAt reads as valid. Nothing outside the text is ever read: texts are often views into
// a message.
namespace {

// Word by word: ASCII goes eight bytes at a time (four words per step in long runs), jumping
// straight to the first byte of a word that is not ASCII; the last few bytes are one word that
// overlaps the bytes already checked, and texts shorter than a word are checked whole by two
// overlapping loads. Each longer sequence is checked inline by its lead byte's rules.
bool isValidUtf8Scalar(std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  // Offset of the first byte with its high bit set, given a word's high bits (not all clear).
  const auto firstHigh = [](std::uint64_t high) {
    if constexpr (std::endian::native == std::endian::little) {
      return static_cast<std::size_t>(std::countr_zero(high)) / 8;
    } else {
      return static_cast<std::size_t>(std::countl_zero(high)) / 8;
    }
  };
  const auto continuation = [s](std::size_t at) { return (s[at] & 0xC0) == 0x80; };
  if (n < 8 && detail::isShortAscii(s, n)) return true;
  std::size_t i = 0;
  while (i < n) {
    if (s[i] < 0x80) {
      // Four words per step while they are all ASCII, then the word holding the first byte
      // that is not.
      while (n - i >= 32) {
        std::uint64_t words[4];
        std::memcpy(words, s + i, 32);
        if (((words[0] | words[1] | words[2] | words[3]) & kHigh) != 0) break;
        i += 32;
      }
      bool found = false;
      while (n - i >= 8) {
        std::uint64_t word;
        std::memcpy(&word, s + i, 8);
        if (const std::uint64_t high = word & kHigh) {
          i += firstHigh(high);
          found = true;
          break;
        }
        i += 8;
      }
      if (!found) {
        if (i == n) return true;
        if (n >= 8) {
          // The last word, less the 1 to 7 bytes of it already checked.
          std::uint64_t word;
          std::memcpy(&word, s + n - 8, 8);
          const std::size_t done = i - (n - 8);
          std::uint64_t high = word & kHigh;
          if constexpr (std::endian::native == std::endian::little) {
            high >>= 8 * done;
          } else {
            high <<= 8 * done;
          }
          if (high == 0) return true;
          i += firstHigh(high);
        } else {
          while (i < n && s[i] < 0x80) ++i;
          if (i == n) return true;
        }
      }
    }
    // s[i] is not ASCII.
    const unsigned char c = s[i];
    const std::size_t left = n - i;
    if (c < 0xC2) return false;  // a continuation byte alone, or an overlong two-byte form
    if (c < 0xE0) {
      if (left < 2 || !continuation(i + 1)) return false;
      i += 2;
    } else if (c < 0xF0) {
      if (left < 3 || !continuation(i + 1) || !continuation(i + 2)) return false;
      if (c == 0xE0 && s[i + 1] < 0xA0) return false;  // overlong
      if (c == 0xED && s[i + 1] > 0x9F) return false;  // surrogate
      i += 3;
    } else if (c < 0xF5) {
      if (left < 4 || !continuation(i + 1) || !continuation(i + 2) || !continuation(i + 3))
        return false;
      if (c == 0xF0 && s[i + 1] < 0x90) return false;  // overlong
      if (c == 0xF4 && s[i + 1] > 0x8F) return false;  // above U+10FFFF
      i += 4;
    } else {
      return false;
    }
  }
  return true;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define NIMBO_UTF8_AVX2 1

// The same check on 32 bytes at a time with AVX2, without a branch per character: each byte is
// classified by table lookups on its high nibble, the previous byte's high nibble and the
// previous byte's low nibble; the three results share a bit only for a forbidden pair (an
// unexpected continuation, a missing one, an overlong form, a surrogate, a value above
// U+10FFFF). Whether the bytes two and three back began a three- or four-byte sequence gives
// where continuations must stand. Blocks of plain ASCII are passed over, checking only that
// the block before did not end inside a sequence. The last partial block is copied into zeroed
// space, so nothing past the text is read and a sequence cut short meets a zero.
namespace avx2 {

constexpr std::uint8_t kTooShort = 1 << 0;      // a lead byte or ASCII, then a lead byte
constexpr std::uint8_t kTooLong = 1 << 1;       // ASCII, then a continuation
constexpr std::uint8_t kOverlong3 = 1 << 2;     // E0 then 80..9F
constexpr std::uint8_t kTooLarge = 1 << 3;      // F4 then 90..BF, or F5..FF then 90..BF
constexpr std::uint8_t kSurrogate = 1 << 4;     // ED then A0..BF
constexpr std::uint8_t kOverlong2 = 1 << 5;     // C0 or C1 then a continuation
constexpr std::uint8_t kTooLarge1000 = 1 << 6;  // F5..FF then 80..8F
constexpr std::uint8_t kOverlong4 = 1 << 6;     // F0 then 80..8F
constexpr std::uint8_t kTwoConts = 1 << 7;      // a continuation, then a continuation
constexpr std::uint8_t kCarry = kTooShort | kTooLong | kTwoConts;

// By the previous byte's high nibble.
constexpr std::uint8_t kByte1High[16] = {kTooLong,
                                         kTooLong,
                                         kTooLong,
                                         kTooLong,
                                         kTooLong,
                                         kTooLong,
                                         kTooLong,
                                         kTooLong,
                                         kTwoConts,
                                         kTwoConts,
                                         kTwoConts,
                                         kTwoConts,
                                         kTooShort | kOverlong2,
                                         kTooShort,
                                         kTooShort | kOverlong3 | kSurrogate,
                                         kTooShort | kTooLarge | kTooLarge1000 | kOverlong4};
// By the previous byte's low nibble.
constexpr std::uint8_t kByte1Low[16] = {kCarry | kOverlong3 | kOverlong2 | kOverlong4,
                                        kCarry | kOverlong2,
                                        kCarry,
                                        kCarry,
                                        kCarry | kTooLarge,
                                        kCarry | kTooLarge | kTooLarge1000,
                                        kCarry | kTooLarge | kTooLarge1000,
                                        kCarry | kTooLarge | kTooLarge1000,
                                        kCarry | kTooLarge | kTooLarge1000,
                                        kCarry | kTooLarge | kTooLarge1000,
                                        kCarry | kTooLarge | kTooLarge1000,
                                        kCarry | kTooLarge | kTooLarge1000,
                                        kCarry | kTooLarge | kTooLarge1000,
                                        kCarry | kTooLarge | kTooLarge1000 | kSurrogate,
                                        kCarry | kTooLarge | kTooLarge1000,
                                        kCarry | kTooLarge | kTooLarge1000};
// By this byte's high nibble.
constexpr std::uint8_t kByte2High[16] = {
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge1000 | kOverlong4,
    kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge,
    kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
    kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort};

struct State {
  __m256i error;
  __m256i previous;    // the block before
  __m256i incomplete;  // where the block before ended inside a sequence
};

[[gnu::target("avx2")]] inline __m256i table(const std::uint8_t (&values)[16]) {
  return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(values)));
}

[[gnu::target("avx2")]] inline void step(State& state, __m256i input) {
  if (_mm256_movemask_epi8(input) == 0) {
    state.error = _mm256_or_si256(state.error, state.incomplete);
    state.previous = input;
    return;
  }
  const __m256i low4 = _mm256_set1_epi8(0x0F);
  // The bytes one, two and three places back, across the block boundary.
  const __m256i across = _mm256_permute2x128_si256(state.previous, input, 0x21);
  const __m256i prev1 = _mm256_alignr_epi8(input, across, 15);
  const __m256i prev2 = _mm256_alignr_epi8(input, across, 14);
  const __m256i prev3 = _mm256_alignr_epi8(input, across, 13);
  const __m256i byte1High =
      _mm256_shuffle_epi8(table(kByte1High), _mm256_and_si256(_mm256_srli_epi16(prev1, 4), low4));
  const __m256i byte1Low = _mm256_shuffle_epi8(table(kByte1Low), _mm256_and_si256(prev1, low4));
  const __m256i byte2High =
      _mm256_shuffle_epi8(table(kByte2High), _mm256_and_si256(_mm256_srli_epi16(input, 4), low4));
  const __m256i special = _mm256_and_si256(_mm256_and_si256(byte1High, byte1Low), byte2High);
  // High bit set where the byte two back is E0..FF or the byte three back is F0..FF.
  const __m256i third = _mm256_subs_epu8(prev2, _mm256_set1_epi8(static_cast<char>(0xE0 - 0x80)));
  const __m256i fourth = _mm256_subs_epu8(prev3, _mm256_set1_epi8(static_cast<char>(0xF0 - 0x80)));
  const __m256i mustContinue =
      _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(static_cast<char>(0x80)));
  state.error = _mm256_or_si256(state.error, _mm256_xor_si256(mustContinue, special));
  // Non-zero where a lead byte in the last three places needs bytes of the next block.
  const __m256i lastLeads =
      _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                       -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, static_cast<char>(0xF0 - 1),
                       static_cast<char>(0xE0 - 1), static_cast<char>(0xC0 - 1));
  state.incomplete = _mm256_subs_epu8(input, lastLeads);
  state.previous = input;
}

// With `out`, each block is stored there as it is checked.
[[gnu::target("avx2")]] bool isValidUtf8(std::string_view text, unsigned char* out) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  State state{_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256()};
  std::size_t i = 0;
  for (; n - i >= 32; i += 32) {
    const __m256i input = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    if (out) _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), input);
    step(state, input);
  }
  alignas(32) unsigned char last[32] = {};
  if (n > i) std::memcpy(last, s + i, n - i);
  if (out && n > i) std::memcpy(out + i, last, n - i);
  step(state, _mm256_load_si256(reinterpret_cast<const __m256i*>(last)));
  // A last block of zeros takes no lookups: check that the text did not end inside a sequence.
  state.error = _mm256_or_si256(state.error, state.incomplete);
  return _mm256_testz_si256(state.error, state.error) != 0;
}

}  // namespace avx2

// The same check on 64 bytes at a time with AVX-512, the same tables: half the blocks, so half the
// branches and loop steps, and three-input logic in one instruction. The last partial block is
// a masked load, which reads nothing past the text.
namespace avx512 {

// GCC 12's headers give some of these intrinsics an "undefined" operand it then warns about.
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#define NIMBO_AVX512 gnu::target("avx512f,avx512bw,avx512vl")

struct State {
  __m512i error;
  __m512i previous;
  __m512i incomplete;
};

[[NIMBO_AVX512]] inline __m512i table(const std::uint8_t (&values)[16]) {
  return _mm512_broadcast_i32x4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(values)));
}

// _mm512_ternarylogic_epi64 truth tables for (a, b, c).
constexpr int kAnd3 = 0x80;       // a & b & c
constexpr int kOrThenAnd = 0xE0;  // a & (b | c)
constexpr int kOrXor = 0xF6;      // a | (b ^ c)

[[NIMBO_AVX512]] inline void check(State& state, __m512i input) {
  const __m512i low4 = _mm512_set1_epi8(0x0F);
  // Each 128-bit lane of `across` is the lane before it in the text, so that the byte shifts
  // within lanes take the bytes one, two and three places back across lanes and blocks.
  const __m512i across = _mm512_alignr_epi64(input, state.previous, 6);
  const __m512i prev1 = _mm512_alignr_epi8(input, across, 15);
  const __m512i prev2 = _mm512_alignr_epi8(input, across, 14);
  const __m512i prev3 = _mm512_alignr_epi8(input, across, 13);
  const __m512i byte1High = _mm512_shuffle_epi8(
      table(avx2::kByte1High), _mm512_and_si512(_mm512_srli_epi16(prev1, 4), low4));
  const __m512i byte1Low =
      _mm512_shuffle_epi8(table(avx2::kByte1Low), _mm512_and_si512(prev1, low4));
  const __m512i byte2High = _mm512_shuffle_epi8(
      table(avx2::kByte2High), _mm512_and_si512(_mm512_srli_epi16(input, 4), low4));
  const __m512i special = _mm512_ternarylogic_epi64(byte1High, byte1Low, byte2High, kAnd3);
  const __m512i third = _mm512_subs_epu8(prev2, _mm512_set1_epi8(static_cast<char>(0xE0 - 0x80)));
  const __m512i fourth = _mm512_subs_epu8(prev3, _mm512_set1_epi8(static_cast<char>(0xF0 - 0x80)));
  const __m512i mustContinue = _mm512_ternarylogic_epi64(_mm512_set1_epi8(static_cast<char>(0x80)),
                                                         third, fourth, kOrThenAnd);
  state.error = _mm512_ternarylogic_epi64(state.error, mustContinue, special, kOrXor);
  // Non-zero where a lead byte in the last three places needs bytes of the next block.
  alignas(64) static constexpr std::uint8_t kLastLeads[64] = {
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,     0xFF,     0xFF,    0xFF,
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,     0xFF,     0xFF,    0xFF,
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,     0xFF,     0xFF,    0xFF,
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,     0xFF,     0xFF,    0xFF,
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0 - 1, 0xE0 - 1, 0xC0 - 1};
  state.incomplete = _mm512_subs_epu8(input, _mm512_load_si512(kLastLeads));
  state.previous = input;
}

[[NIMBO_AVX512]] inline void step(State& state, __m512i input) {
  if (_mm512_movepi8_mask(input) == 0) {
    state.error = _mm512_or_si512(state.error, state.incomplete);
    state.previous = input;
    return;
  }
  check(state, input);
}

// With `out`, each block is stored there as it is checked.
[[NIMBO_AVX512]] bool isValidUtf8(std::string_view text, unsigned char* out) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  State state{_mm512_setzero_si512(), _mm512_setzero_si512(), _mm512_setzero_si512()};
  std::size_t i = 0;
  for (; n - i >= 64; i += 64) {
    const __m512i input = _mm512_loadu_si512(s + i);
    if (out) _mm512_storeu_si512(out + i, input);
    step(state, input);
  }
  // Zeros past the end: a sequence cut short meets one.
  const __mmask64 rest = (std::uint64_t{1} << (n - i)) - 1;
  const __m512i input = _mm512_maskz_loadu_epi8(rest, s + i);
  if (out) _mm512_mask_storeu_epi8(out + i, rest, input);
  step(state, input);
  state.error = _mm512_or_si512(state.error, state.incomplete);
  return _mm512_test_epi8_mask(state.error, state.error) == 0;
}

#undef NIMBO_AVX512
#pragma GCC diagnostic pop

}  // namespace avx512

bool hasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

bool hasAvx512() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vl");
}
#endif

}  // namespace

namespace {

std::atomic<detail::Utf8Check> utf8Check{detail::Utf8Check::quickest};

// The check, copying the text to `out` on the way when that is not null.
bool checkUtf8(std::string_view text, unsigned char* out) {
#ifdef NIMBO_UTF8_AVX2
  static const bool avx512 = hasAvx512();
  static const bool avx2 = hasAvx2();
  const detail::Utf8Check which = utf8Check.load(std::memory_order_relaxed);
  // A text shorter than a block is one masked load for AVX-512, so that goes for every length.
  if (avx512 && which == detail::Utf8Check::quickest) return avx512::isValidUtf8(text, out);
  // Short texts (map keys, names) are quicker word by word than setting up the AVX2 check.
  if (avx2 && which != detail::Utf8Check::scalar && text.size() >= 64)
    return avx2::isValidUtf8(text, out);
#endif
  if (out && !text.empty()) std::memcpy(out, text.data(), text.size());
  return isValidUtf8Scalar(text);
}

}  // namespace

void detail::useUtf8Check(Utf8Check which) { utf8Check.store(which, std::memory_order_relaxed); }

bool isValidUtf8(std::string_view text) { return checkUtf8(text, nullptr); }

bool copyIfValidUtf8(std::string_view text, char* out) {
  return checkUtf8(text, reinterpret_cast<unsigned char*>(out));
}

std::string toValidUtf8(std::string_view text) {
  if (isValidUtf8(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 8);
  std::size_t i = 0;
  while (i < text.size()) {
    const Decoded d = decodeAt(text, i);
    if (d.valid) {
      out.append(text.substr(i, d.length));
    } else {
      out.append(kReplacement);
    }
    i += d.length;
  }
  return out;
}

std::size_t utf16Length(std::string_view text) {
  std::size_t length = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const Decoded d = decodeAt(text, i);
    length += d.codePoint > 0xFFFF ? 2 : 1;
    i += d.length;
  }
  return length;
}

std::string utf16Substring(std::string_view text, std::size_t start,
                           std::optional<std::size_t> end) {
  const std::size_t length = utf16Length(text);
  const std::size_t stop = end.value_or(length);
  if (stop > length || start > stop) {
    throw RangeError("Invalid UTF-16 range " + std::to_string(start) + ".." + std::to_string(stop) +
                     " for length " + std::to_string(length));
  }
  std::string out;
  std::size_t unit = 0;  // UTF-16 offset of the code point at byte i
  std::size_t i = 0;
  while (i < text.size() && unit < stop) {
    const Decoded d = decodeAt(text, i);
    const std::size_t units = d.codePoint > 0xFFFF ? 2 : 1;
    if (unit >= start && unit + units <= stop) {
      if (d.valid) {
        out.append(text.substr(i, d.length));
      } else {
        out.append(kReplacement);
      }
    } else if (unit + units > start) {
      // Only one half of a surrogate pair lies inside the range.
      out.append(kReplacement);
    }
    unit += units;
    i += d.length;
  }
  return out;
}

std::size_t graphemeCount(std::string_view text) {
  const std::string valid = toValidUtf8(text);
  std::size_t count = 0;
  forEachGrapheme(valid, [&](std::size_t, std::size_t) {
    ++count;
    return true;
  });
  return count;
}

std::string graphemePrefix(std::string_view text, std::size_t count) {
  std::string valid = toValidUtf8(text);
  if (count == 0) return {};
  std::size_t taken = 0;
  std::size_t cut = valid.size();
  forEachGrapheme(valid, [&](std::size_t, std::size_t end) {
    if (++taken < count) return true;
    cut = end;
    return false;
  });
  valid.resize(cut);
  return valid;
}

std::vector<std::string> graphemes(std::string_view text) {
  const std::string valid = toValidUtf8(text);
  std::vector<std::string> clusters;
  forEachGrapheme(valid, [&](std::size_t begin, std::size_t end) {
    clusters.emplace_back(valid.substr(begin, end - begin));
    return true;
  });
  return clusters;
}

std::u32string codePoints(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const Decoded d = decodeAt(text, i);
    out.push_back(d.codePoint);
    i += d.length;
  }
  return out;
}

bool isIdStart(char32_t codePoint) {
  return u_hasBinaryProperty(static_cast<UChar32>(codePoint), UCHAR_ID_START) != 0;
}

bool isIdContinue(char32_t codePoint) {
  return u_hasBinaryProperty(static_cast<UChar32>(codePoint), UCHAR_ID_CONTINUE) != 0;
}

namespace {

bool isWhiteSpaceAscii(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The length of the white space at the start of the bytes (at most INT32_MAX of them, as ICU's
// macros index them).
std::size_t leadingWhiteSpace(const std::uint8_t* s, std::int32_t length) {
  std::int32_t at = 0;
  while (at < length) {
    if (s[at] < 0x80) {
      if (!isWhiteSpaceAscii(s[at])) break;
      ++at;
      continue;
    }
    std::int32_t next = at;
    UChar32 c;
    U8_NEXT(s, next, length, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    at = next;
  }
  return static_cast<std::size_t>(at);
}

// The length of the white space at the end of the bytes.
std::size_t trailingWhiteSpace(const std::uint8_t* s, std::int32_t length) {
  std::int32_t at = length;
  while (at > 0) {
    if (s[at - 1] < 0x80) {
      if (!isWhiteSpaceAscii(s[at - 1])) break;
      --at;
      continue;
    }
    std::int32_t previous = at;
    UChar32 c;
    U8_PREV(s, 0, previous, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    at = previous;
  }
  return static_cast<std::size_t>(length - at);
}

}  // namespace

std::string_view trimmedWhiteSpace(std::string_view text) {
  constexpr std::size_t kWindow = INT32_MAX;
  const auto window = static_cast<std::int32_t>(std::min(text.size(), kWindow));
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  text.remove_prefix(leadingWhiteSpace(bytes, window));
  const auto rest = static_cast<std::int32_t>(std::min(text.size(), kWindow));
  bytes = reinterpret_cast<const std::uint8_t*>(text.data() + text.size() - rest);
  text.remove_suffix(trailingWhiteSpace(bytes, rest));
  return text;
}

}  // namespace runtime
