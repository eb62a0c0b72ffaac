#include "platform/imagekit/hevc_picture.hpp"

#include <libde265/de265.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "platform/imagekit/coder_support.hpp"
#include "platform/imagekit/image_error.hpp"

namespace imagekit::hevc {
namespace {

[[noreturn]] void fail(const std::string& what) {
  throw ImageError(ImageError::Kind::malformed, "HEIC image does not decode: " + what);
}

std::uint32_t bigEndian(ByteView data, std::size_t at, std::size_t bytes) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < bytes; ++i) value = (value << 8) | data[at + i];
  return value;
}

// The bits of a unit's payload, emulation prevention bytes (0x000003) taken out.
class Bits {
 public:
  Bits(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint32_t bit() {
    if (bit_ == 0) {
      if (at_ >= size_) {
        ok_ = false;
        return 0;
      }
      if (zeros_ >= 2 && data_[at_] == 3) {
        zeros_ = 0;
        if (++at_ >= size_) {
          ok_ = false;
          return 0;
        }
      }
      zeros_ = data_[at_] == 0 ? zeros_ + 1 : 0;
    }
    const std::uint32_t value = (data_[at_] >> (7 - bit_)) & 1u;
    if (++bit_ == 8) {
      bit_ = 0;
      ++at_;
    }
    return value;
  }
  std::uint32_t bits(int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 1) | bit();
    return value;
  }
  // An unsigned Exp-Golomb number; a run of more than 31 zeros marks the reader bad.
  std::uint32_t number() {
    int zeros = 0;
    while (ok_ && bit() == 0) {
      if (++zeros > 31) {
        ok_ = false;
        return 0;
      }
    }
    if (zeros == 0) return 0;
    return static_cast<std::uint32_t>((1ull << zeros) - 1 + bits(zeros));
  }
  std::int64_t signedNumber() {
    const std::uint32_t k = number();
    return (k & 1u) ? static_cast<std::int64_t>((k + 1) / 2) : -static_cast<std::int64_t>(k / 2);
  }
  bool ok() const { return ok_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
  int bit_ = 0;
  int zeros_ = 0;
  bool ok_ = true;
};

// What a sequence parameter set says of the picture: its coded size and whether the in-loop
// sample adaptive offset filter runs (which works from a copy of each plane in turn).
struct Sequence {
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  // None when the set could not be read that far.
  std::optional<bool> sampleAdaptiveOffset;
};

// The sequence parameter set of a unit; none for any other unit.
std::optional<Sequence> sequenceOf(const std::uint8_t* unit, std::size_t size) {
  if (size < 2 || ((unit[0] >> 1) & 63) != 33) return std::nullopt;
  Bits bits(unit + 2, size - 2);
  bits.bits(4);  // video parameter set
  const int subLayers = static_cast<int>(bits.bits(3));
  bits.bits(1);
  // The profile, tier and level: 88 bits and the level's 8, then the sub-layers'.
  bits.bits(32);
  bits.bits(32);
  bits.bits(32);
  std::uint32_t profilePresent = 0;
  std::uint32_t levelPresent = 0;
  for (int i = 0; i < subLayers; ++i) {
    profilePresent = (profilePresent << 1) | bits.bit();
    levelPresent = (levelPresent << 1) | bits.bit();
  }
  if (subLayers > 0) bits.bits(2 * (8 - subLayers));
  for (int i = subLayers - 1; i >= 0; --i) {
    if ((profilePresent >> i) & 1u) {
      bits.bits(32);
      bits.bits(32);
      bits.bits(24);
    }
    if ((levelPresent >> i) & 1u) bits.bits(8);
  }
  bits.number();                       // its own id
  if (bits.number() == 3) bits.bit();  // chroma format, separate colour planes
  Sequence sequence;
  sequence.width = bits.number();
  sequence.height = bits.number();
  if (!bits.ok()) fail("its sequence parameters are cut short");
  if (bits.bit()) {
    for (int i = 0; i < 4; ++i) bits.number();  // conformance window
  }
  bits.number();  // luma bit depth
  bits.number();  // chroma bit depth
  bits.number();  // picture order count bits
  const bool everyLayer = bits.bit() != 0;
  for (int i = everyLayer ? 0 : subLayers; i <= subLayers; ++i) {
    bits.number();
    bits.number();
    bits.number();
  }
  for (int i = 0; i < 6; ++i) bits.number();  // block and transform sizes and depths
  if (bits.bit() && bits.bit()) {
    // Scaling lists.
    for (int sizeId = 0; sizeId < 4; ++sizeId) {
      for (int matrixId = 0; matrixId < 6; matrixId += sizeId == 3 ? 3 : 1) {
        if (!bits.bit()) {
          bits.number();
          continue;
        }
        const int coefficients = std::min(64, 1 << (4 + (sizeId << 1)));
        if (sizeId > 1) bits.signedNumber();
        for (int i = 0; i < coefficients && bits.ok(); ++i) bits.signedNumber();
      }
    }
  }
  bits.bit();  // asymmetric motion partitions
  const bool offset = bits.bit() != 0;
  if (bits.ok()) sequence.sampleAdaptiveOffset = offset;
  return sequence;
}

// A sequence parameter set declares the size the decoder allocates for: it must be the size the
// file declares, or it is a lie told before anything is allocated for it.
void checkSequence(const std::uint8_t* unit, std::size_t size, std::uint64_t width,
                   std::uint64_t height) {
  const auto sequence = sequenceOf(unit, size);
  if (!sequence) return;
  // The coded size is the picture's rounded up to whole coding blocks (at most 64 pixels).
  if (sequence->width < width || sequence->height < height || sequence->width > width + 64 ||
      sequence->height > height + 64) {
    throw ImageError(ImageError::Kind::malformed,
                     "HEIC image codes " + std::to_string(sequence->width) + " x " +
                         std::to_string(sequence->height) + " pixels where the file declares " +
                         std::to_string(width) + " x " + std::to_string(height));
  }
}

// Each parameter set of the decoder configuration, in order, with its size.
template <class Visit>
void forEachConfigurationUnit(ByteView config, Visit&& visit) {
  // Fixed fields up to the length size, then the count of unit arrays.
  constexpr std::size_t kArrays = 22;
  if (config.size() <= kArrays) fail("its decoder configuration is cut short");
  std::size_t at = kArrays + 1;
  for (unsigned array = 0; array < config[kArrays]; ++array) {
    if (config.size() - at < 3) fail("its decoder configuration is cut short");
    const std::uint32_t units = bigEndian(config, at + 1, 2);
    at += 3;
    for (std::uint32_t unit = 0; unit < units; ++unit) {
      if (config.size() - at < 2) fail("its decoder configuration is cut short");
      const std::uint32_t size = bigEndian(config, at, 2);
      at += 2;
      if (config.size() - at < size) fail("its decoder configuration is cut short");
      visit(config.data() + at, static_cast<std::size_t>(size));
      at += size;
    }
  }
}

// The parameter sets of the decoder configuration, each handed to the decoder as one unit;
// the size of the length field that precedes each unit of the coded data.
std::size_t pushConfiguration(void* decoder, ByteView config, std::uint64_t width,
                              std::uint64_t height) {
  if (config.size() <= 21) fail("its decoder configuration is cut short");
  const std::size_t lengthSize = (config[21] & 3u) + 1;
  if (lengthSize == 3) fail("its decoder configuration gives no valid length size");
  forEachConfigurationUnit(config, [&](const std::uint8_t* unit, std::size_t size) {
    checkSequence(unit, size, width, height);
    if (!de265_isOK(de265_push_NAL(decoder, unit, static_cast<int>(size), 0, nullptr))) {
      fail("its parameter sets are not taken");
    }
  });
  return lengthSize;
}

}  // namespace

void Picture::DecoderDeleter::operator()(void* decoder) const { de265_free_decoder(decoder); }

Picture Picture::decode(ByteView config, ByteView data, std::uint64_t width, std::uint64_t height) {
  Decoder decoder(de265_new_decoder());
  if (!decoder) throw std::bad_alloc();
  // One thread: the worker threads' own copies of the picture would cost more than they save.
  const std::size_t lengthSize = pushConfiguration(decoder.get(), config, width, height);
  for (std::size_t at = 0; at < data.size();) {
    if (data.size() - at < lengthSize) fail("a unit of its data is cut short");
    const std::uint32_t size = bigEndian(data, at, lengthSize);
    at += lengthSize;
    if (data.size() - at < size || size > (1u << 30)) fail("a unit of its data is cut short");
    checkSequence(data.data() + at, size, width, height);
    if (!de265_isOK(
            de265_push_NAL(decoder.get(), data.data() + at, static_cast<int>(size), 0, nullptr))) {
      fail("a unit of its data is not taken");
    }
    at += size;
  }
  if (!de265_isOK(de265_flush_data(decoder.get()))) fail("its data is not taken");
  for (int more = 1; more;) {
    const de265_error error = de265_decode(decoder.get(), &more);
    if (error == DE265_ERROR_OUT_OF_MEMORY) throw std::bad_alloc();
    if (!de265_isOK(error) && error != DE265_ERROR_WAITING_FOR_INPUT_DATA) {
      fail(de265_get_error_text(error));
    }
    if (const de265_image* image = de265_get_next_picture(decoder.get())) {
      return Picture(std::move(decoder), image);
    }
    if (error == DE265_ERROR_WAITING_FOR_INPUT_DATA) break;
  }
  fail("it holds no picture");
}

Picture::Picture(Picture&&) noexcept = default;
Picture& Picture::operator=(Picture&&) noexcept = default;
Picture::~Picture() = default;

int Picture::width(int channel) const { return de265_get_image_width(image_, channel); }
int Picture::height(int channel) const { return de265_get_image_height(image_, channel); }
int Picture::bits(int channel) const { return de265_get_bits_per_pixel(image_, channel); }

int Picture::chroma() const {
  switch (de265_get_chroma_format(image_)) {
    case de265_chroma_mono:
      return 0;
    case de265_chroma_420:
      return 1;
    case de265_chroma_422:
      return 2;
    case de265_chroma_444:
      return 3;
  }
  return 3;
}

const std::uint8_t* Picture::plane(int channel, int& stride) const {
  return de265_get_image_plane(image_, channel, &stride);
}

std::uint64_t decodeMemory(std::uint64_t width, std::uint64_t height, int chroma, int bitDepth,
                           ByteView config, std::uint64_t codedBytes) {
  const std::uint64_t sample = bitDepth > 8 ? 2 : 1;
  const std::uint64_t luma = detail::product(width, height, sample);
  std::uint64_t planes = luma;
  switch (chroma) {
    case 0:
      break;
    case 1:
      planes = detail::sum(planes, luma / 2);
      break;
    case 2:
      planes = detail::sum(planes, luma);
      break;
    default:
      planes = detail::sum(planes, detail::product(luma, 2));
  }
  // Measured with libde265 1.0: its block tables take about half a byte a pixel; the sample
  // adaptive offset filter works from a copy of one plane at a time (counted unless the
  // configuration's sequence says it is off).
  const std::uint64_t tables = detail::product(width, height) / 2;
  bool offset = false;
  bool known = false;
  try {
    forEachConfigurationUnit(config, [&](const std::uint8_t* unit, std::size_t size) {
      if (const auto sequence = sequenceOf(unit, size)) {
        known = sequence->sampleAdaptiveOffset.has_value();
        offset = sequence->sampleAdaptiveOffset.value_or(true);
      }
    });
  } catch (const ImageError&) {
    known = false;
  }
  const std::uint64_t filterCopy = !known || offset ? luma : 0;
  return detail::sum(detail::sum(codedBytes, planes), detail::sum(filterCopy, tables));
}

}  // namespace imagekit::hevc
