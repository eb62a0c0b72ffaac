/*
 * Lays one premultiplied colour onto rows of 32-bit pixels, weighting it by a coverage byte per
 * pixel. Both entry points choose between a scalar loop and an AVX2 version that handles eight
 * pixels at a time. The two must agree bit for bit, so a change to the arithmetic in one has to be
 * made in the other. The kBias parameter sets the rounding of colour times coverage, while scaling
 * the destination uses 0x80 in either case.
 */
#include "platform/ui_raster/coverage_over.hpp"

#include <immintrin.h>

#include <cstring>

namespace ui::raster {

namespace {

// x * y / 255, rounded as pixman rounds (cairo's fills onto clear pixels add 0x7f instead).
template <std::uint32_t kBias = 0x80>
inline std::uint32_t mul(std::uint32_t x, std::uint32_t y) {
  // Adding t >> 8 turns the division by 256 into one by 255 without a divide. The bias decides
  // close cases: 128 * 1 gives 1 with 0x80 but 0 with 0x7f.
  const std::uint32_t t = x * y + kBias;
  return (t + (t >> 8)) >> 8;
}

// The colour through coverage m: pixman's (0x80) or a cairo fill's (0x7f) rounding.
template <std::uint32_t kBias>
inline std::uint32_t colourIn(std::uint32_t color, std::uint32_t m) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8)
    out |= mul<kBias>((color >> shift) & 0xFF, m) << shift;
  return out;
}

// A premultiplied source over d, pixman's rounding, channels saturated.
inline std::uint32_t sourceOver(std::uint32_t s, std::uint32_t d) {
  // The share of the destination that still shows through, taken from the source's alpha after
  // coverage has been applied.
  const std::uint32_t ia = 255 - (s >> 24);
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const std::uint32_t v = ((s >> shift) & 0xFF) + mul((d >> shift) & 0xFF, ia);
    // Saturating keeps a channel that is larger than its alpha from carrying into the next
    // channel.
    out |= (v > 255 ? 255 : v) << shift;
  }
  return out;
}

template <std::uint32_t kBias>
void rowScalar(std::uint32_t color, const std::uint8_t* m, std::uint32_t* d, int width,
               bool blend) {
  for (int x = 0; x < width; ++x) {
    if (blend) {
      // Zero coverage leaves the pixel alone when blending; without blending, the other branch
      // overwrites it with zero.
      if (m[x]) d[x] = sourceOver(colourIn<kBias>(color, m[x]), d[x]);
    } else {
      d[x] = colourIn<kBias>(color, m[x]);
    }
  }
}

template <std::uint32_t kBias>
[[gnu::target("avx2")]] inline __m256i mul16(__m256i x, __m256i y) {
  // The largest sum, 255 * 255 + 0x80 = 65153, fits an unsigned 16-bit lane. The high half of t *
  // 0x101 then equals the scalar (t + (t >> 8)) >> 8.
  const __m256i t = _mm256_adds_epu16(_mm256_mullo_epi16(x, y), _mm256_set1_epi16(kBias));
  return _mm256_mulhi_epu16(t, _mm256_set1_epi16(0x101));
}

// Constants of one blockAvx2 call, built once before its loops. source holds the colour's channels
// widened to 16 bits and alpha repeats its alpha in every lane.
struct Source {
  __m256i zero, source, alpha, ff, spread;
};

// Eight pixels' coverage (a byte each) over them, or (not `blend`) the colour through it alone.
template <std::uint32_t kBias, bool kBlend>
[[gnu::target("avx2")]] inline __m256i blend(const Source& c, std::uint64_t eight, __m256i dst) {
  // The byte shuffle works within each 128-bit half, so the eight coverage bytes are copied to
  // both: the low half spreads bytes 0 to 3 and the high half bytes 4 to 7.
  const __m256i cover = _mm256_shuffle_epi8(
      _mm256_broadcastsi128_si256(_mm_cvtsi64_si128(static_cast<long long>(eight))), c.spread);
  const __m256i mlo = _mm256_unpacklo_epi8(cover, c.zero),
                mhi = _mm256_unpackhi_epi8(cover, c.zero);
  __m256i lo = mul16<kBias>(c.source, mlo), hi = mul16<kBias>(c.source, mhi);
  if constexpr (kBlend) {
    // For values up to 255, an exclusive or with 0xFF is 255 minus the value, the same complement
    // sourceOver takes.
    const __m256i alo = _mm256_xor_si256(mul16<kBias>(c.alpha, mlo), c.ff);
    const __m256i ahi = _mm256_xor_si256(mul16<kBias>(c.alpha, mhi), c.ff);
    lo = _mm256_add_epi16(lo, mul16<0x80>(_mm256_unpacklo_epi8(dst, c.zero), alo));
    hi = _mm256_add_epi16(hi, mul16<0x80>(_mm256_unpackhi_epi8(dst, c.zero), ahi));
  }
  // Packing saturates at 255 like the scalar clamp. It also works within each half, which undoes
  // the unpacking above and restores the pixel order.
  return _mm256_packus_epi16(lo, hi);
}

// Eight pixels at a time in 16-bit lanes, as pixman's SSE2 code does four; a row's last pixels
// are loaded and stored under a lane mask.
template <std::uint32_t kBias, bool kBlend>
[[gnu::target("avx2")]] void blockAvx2(std::uint32_t color, const std::uint8_t* coverage,
                                       int coverageStride, std::uint32_t* pixels, int pixelStride,
                                       int width, int height) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i solid = _mm256_set1_epi32(static_cast<int>(color));
  // Every pixel of solid is the same, so the low unpacking serves for both halves of a block.
  const __m256i source = _mm256_unpacklo_epi8(solid, zero);
  const __m256i alpha = _mm256_set1_epi16(static_cast<short>(color >> 24));
  const __m256i ff = _mm256_set1_epi16(0xFF);
  // Each coverage byte spread over its pixel's four channels, four pixels a lane.
  const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4,
                                          4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7);
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const bool opaque = (color >> 24) == 0xFF;
  const Source c{zero, source, alpha, ff, spread};
  const int rest = width % 8;
  // Selects the first rest lanes: with a width of 19, rest is 3 and lanes 0, 1 and 2 are set.
  const __m256i restLanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(rest), lanes);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* m = coverage + std::ptrdiff_t(y) * coverageStride;
    auto* d = reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(pixels) +
                                               std::ptrdiff_t(y) * pixelStride);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
      std::uint64_t eight;
      std::memcpy(&eight, m + x, 8);
      auto* at = reinterpret_cast<__m256i*>(d + x);
      if (eight == 0) {
        // Without blending, uncovered pixels must still be cleared, so only the blending version
        // may skip the store.
        if constexpr (!kBlend) _mm256_storeu_si256(at, zero);
        continue;
      }
      // Multiplying by 255 returns a channel unchanged under either bias, and an opaque source
      // hides the destination, so the colour can be stored directly.
      if (opaque && eight == ~std::uint64_t{0})
        _mm256_storeu_si256(at, solid);
      else
        _mm256_storeu_si256(at, blend<kBias, kBlend>(c, eight, _mm256_loadu_si256(at)));
    }
    if (rest) {
      // Only rest bytes are copied and the others stay zero, so nothing is read past the row's
      // coverage. The masked load and store below do the same for the pixels.
      std::uint64_t eight = 0;
      std::memcpy(&eight, m + x, static_cast<std::size_t>(rest));
      if (kBlend && eight == 0) continue;
      auto* at = reinterpret_cast<int*>(d + x);
      _mm256_maskstore_epi32(at, restLanes,
                             blend<kBias, kBlend>(c, eight, _mm256_maskload_epi32(at, restLanes)));
    }
  }
}

// The processor is asked once; later calls reuse the answer.
bool hasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

}  // namespace

void coverageOver(std::uint32_t color, const std::uint8_t* coverage, int coverageStride,
                  std::uint32_t* pixels, int pixelStride, int width, int height,
                  CoverageOver which) {
  if (width <= 0 || height <= 0 || color == 0) return;
  // Asking for avx2 explicitly skips the processor check, so the caller must know that it is
  // supported.
  if (which == CoverageOver::avx2 || (which == CoverageOver::quickest && hasAvx2()))
    return blockAvx2<0x80, true>(color, coverage, coverageStride, pixels, pixelStride, width,
                                 height);
  for (int y = 0; y < height; ++y)
    rowScalar<0x80>(color, coverage + std::ptrdiff_t(y) * coverageStride,
                    reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(pixels) +
                                                     std::ptrdiff_t(y) * pixelStride),
                    width, true);
}

void filledCoverage(std::uint32_t color, const std::uint8_t* coverage, int coverageStride,
                    std::uint32_t* pixels, int pixelStride, int width, int height, bool blend,
                    CoverageOver which) {
  // A zero colour changes nothing when blended, but without blending it still has to overwrite the
  // pixels with zeros.
  if (width <= 0 || height <= 0 || (blend && color == 0)) return;
  if (which == CoverageOver::avx2 || (which == CoverageOver::quickest && hasAvx2())) {
    if (blend)
      return blockAvx2<0x7f, true>(color, coverage, coverageStride, pixels, pixelStride, width,
                                   height);
    return blockAvx2<0x7f, false>(color, coverage, coverageStride, pixels, pixelStride, width,
                                  height);
  }
  for (int y = 0; y < height; ++y)
    rowScalar<0x7f>(color, coverage + std::ptrdiff_t(y) * coverageStride,
                    reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(pixels) +
                                                     std::ptrdiff_t(y) * pixelStride),
                    width, blend);
}

}  // namespace ui::raster
