#pragma once

// A decoded plane kept deflated, in bands of rows, while another picture is decoded beside it,
// and given back a row at a time; not part of the library's interface. An alpha plane is mostly
// runs and ramps, so it keeps a small part of its size instead of all of it.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace imagekit::detail {

class DeflatedPlane {
 public:
  // Rows deflated together: what is held inflated while the rows are read back.
  static constexpr int kBandRows = 16;

  // `height` rows of `rowBytes` each, `stride` bytes apart. Throws std::bad_alloc when zlib has
  // no memory.
  DeflatedPlane(const std::uint8_t* plane, std::size_t stride, std::size_t rowBytes, int height);

  // The most a plane of that size takes, deflated and with a band inflated, whatever its rows.
  static std::uint64_t memoryFor(std::uint64_t rowBytes, std::uint64_t height);

  // Row y, valid until another band is asked for. Bands are inflated as they are reached, so
  // rows read in order inflate each band once.
  const std::uint8_t* row(int y);

 private:
  std::size_t rowBytes_;
  int height_;
  std::vector<std::vector<std::uint8_t>> bands_;
  std::vector<std::uint8_t> band_;
  int bandIndex_ = -1;
};

}  // namespace imagekit::detail
