#pragma once
// How the picture fuzz targets reach deep into each format without a corpus: an input whose
// first byte is 1 to the number of seeds edits that built-in valid file instead of being read
// itself (pairs of a 16-bit offset and a byte, then an optional cut).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzz {

using Bytes = std::vector<std::uint8_t>;

inline Bytes editedSeed(const Bytes& seed, const std::uint8_t* edits, std::size_t size) {
  Bytes out = seed;
  std::size_t at = 0;
  for (; at + 3 <= size; at += 3) {
    const std::size_t offset = (std::size_t{edits[at]} << 8 | edits[at + 1]) % out.size();
    out[offset] = edits[at + 2];
  }
  if (at < size) out.resize(out.size() * edits[at] / 256 + 1);
  return out;
}

// The bytes an input stands for: an edited seed, or the input itself.
inline Bytes inputBytes(const std::vector<Bytes>& seeds, const std::uint8_t* data,
                        std::size_t size) {
  if (size > 0 && data[0] >= 1 && data[0] <= seeds.size()) {
    return editedSeed(seeds[data[0] - 1u], data + 1, size - 1);
  }
  return Bytes(data, data + size);
}

}  // namespace fuzz
