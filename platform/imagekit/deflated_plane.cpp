#include "platform/imagekit/deflated_plane.hpp"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/imagekit/coder_support.hpp"
#include "platform/imagekit/image_error.hpp"

namespace imagekit::detail {

namespace {

// The fastest level: a band is made once and read once.
constexpr int kLevel = 1;

std::uint64_t bandCount(std::uint64_t height) {
  return (height + DeflatedPlane::kBandRows - 1) / DeflatedPlane::kBandRows;
}

// zlib's bound on what `bytes` deflate to, incompressible ones too (as compressBound).
std::uint64_t deflatedBound(std::uint64_t bytes) {
  return sum(bytes, (bytes >> 12) + (bytes >> 14) + (bytes >> 25) + 13);
}

// What zlib's deflate state takes at the default window and memory level.
constexpr std::uint64_t kDeflateState = 300u << 10;

[[noreturn]] void failed(int status) {
  if (status == Z_MEM_ERROR) throw std::bad_alloc();
  throw ImageError(ImageError::Kind::malformed, "a decoded plane cannot be kept");
}

}  // namespace

DeflatedPlane::DeflatedPlane(const std::uint8_t* plane, std::size_t stride, std::size_t rowBytes,
                             int height)
    : rowBytes_(rowBytes), height_(std::max(0, height)) {
  z_stream stream{};
  if (const int status = deflateInit(&stream, kLevel); status != Z_OK) failed(status);
  struct End {
    z_stream* stream;
    ~End() { deflateEnd(stream); }
  } end{&stream};
  bands_.resize(static_cast<std::size_t>(bandCount(static_cast<std::uint64_t>(height_))));
  // Each band goes through this and is then kept at its own size.
  std::vector<std::uint8_t> out;
  band_.resize(rowBytes_ * kBandRows);
  for (std::size_t b = 0; b < bands_.size(); ++b) {
    const int first = static_cast<int>(b) * kBandRows;
    const int rows = std::min(kBandRows, height_ - first);
    const std::size_t bytes = rowBytes_ * static_cast<std::size_t>(rows);
    for (int r = 0; r < rows; ++r) {
      std::memcpy(band_.data() + rowBytes_ * static_cast<std::size_t>(r),
                  plane + stride * static_cast<std::size_t>(first + r), rowBytes_);
    }
    deflateReset(&stream);
    out.resize(deflateBound(&stream, static_cast<uLong>(bytes)));
    stream.next_in = band_.data();
    stream.avail_in = static_cast<uInt>(bytes);
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    if (const int status = deflate(&stream, Z_FINISH); status != Z_STREAM_END) failed(status);
    bands_[b].assign(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(stream.total_out));
  }
}

std::uint64_t DeflatedPlane::memoryFor(std::uint64_t rowBytes, std::uint64_t height) {
  const std::uint64_t bandBytes = product(rowBytes, kBandRows);
  // The bands, the one inflated, the scratch of the one being made, and zlib's state.
  return sum(product(deflatedBound(bandBytes), bandCount(height)),
             sum(sum(bandBytes, deflatedBound(bandBytes)), kDeflateState));
}

const std::uint8_t* DeflatedPlane::row(int y) {
  if (y < 0 || y >= height_) {
    throw ImageError(ImageError::Kind::malformed, "a row past the plane");
  }
  const int index = y / kBandRows;
  if (index != bandIndex_) {
    const int rows = std::min(kBandRows, height_ - index * kBandRows);
    uLongf size = static_cast<uLongf>(rowBytes_ * static_cast<std::size_t>(rows));
    const auto& packed = bands_[static_cast<std::size_t>(index)];
    const int status =
        uncompress(band_.data(), &size, packed.data(), static_cast<uLong>(packed.size()));
    if (status != Z_OK) failed(status);
    if (size != rowBytes_ * static_cast<std::size_t>(rows)) failed(Z_DATA_ERROR);
    bandIndex_ = index;
  }
  return band_.data() + rowBytes_ * static_cast<std::size_t>(y - index * kBandRows);
}

}  // namespace imagekit::detail
