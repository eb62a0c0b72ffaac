// Every coder, fed cut and scrambled versions of valid files: each decode either gives an image
// within the cap or throws ImageError. Run under the sanitizers, this also shows that no input
// reads or writes out of bounds.
#include <avif/avif.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/imagekit/avif_coder.hpp"
#include "platform/imagekit/image_coders_manager.hpp"
#include "platform/imagekit/image_error.hpp"
#include "platform/imagekit/testing/samples.hpp"
#include "platform/imagekit/webp_coder.hpp"

// jpeglib.h needs size_t and FILE first.
// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

namespace imagekit {
namespace {

using namespace testing;

// The cap is 65,536 pixels. The largest sample has 16 x 8 = 128, so undamaged files stay far below
// it, while a header scrambled into claiming a huge picture goes over it.
constexpr std::uint64_t kCap = 1 << 16;

// Small files keep the byte-by-byte cutting below quick. The second GIF frame differs from the
// first in offset, disposal and transparent index, and WebP is encoded both with and without a
// quality setting.
std::vector<Bytes> samples() {
  ImageCodersManager encoders;
  for (auto& coder : ImageCodersManager::defaultCoders()) encoders.addCoder(coder);
  encoders.addCoder(std::make_shared<WebPCoder>());
  const Bitmap pattern = patternBitmap(6, 5);
  GifFrame frame;
  frame.width = 3;
  frame.height = 3;
  frame.indices = {0, 1, 2, 1, 2, 0, 2, 0, 1};
  frame.interlaced = true;
  GifFrame second = frame;
  second.left = 1;
  second.disposal = 3;
  second.transparent = 1;
  Bytes rgb;
  for (int i = 0; i < 16 * 8; ++i) rgb.insert(rgb.end(), {static_cast<std::uint8_t>(i), 80, 160});
  std::vector<Bytes> out = {
      encoders.encode(pattern, ImageFormat::png),
      encoders.encode(patternBitmap(16, 8, true), ImageFormat::jpeg),
      jpegFile(16, 8, JCS_RGB, 3, rgb, 6, true),
      gifFile({4, 4, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}}, 0, {frame, second}}),
      encoders.encode(pattern, ImageFormat::webP),
      encoders.encode(pattern, ImageFormat::webP, {.compressionQuality = 0.5}),
  };
  // AVIF joins the samples just where libavif has an encoder. Without this check, the encode would
  // throw and no sample would be tested at all.
  if (avifCodecName(AVIF_CODEC_CHOICE_AUTO, AVIF_CODEC_FLAG_CAN_ENCODE)) {
    ImageCodersManager avif;
    avif.addCoder(std::make_shared<AvifCoder>());
    out.push_back(avif.encode(pattern, ImageFormat::avif, {.compressionQuality = 0.6}));
  }
  return out;
}

// Passes on an image within the cap or on an ImageError; an exception of another type leaves the
// function and fails the test. The areas of all frames are added up, in 64 bits so that the
// product cannot overflow an int.
void decodeOrFail(const ImageCodersManager& manager, const Bytes& data) {
  try {
    const Image image = manager.decode(data);
    std::uint64_t pixels = 0;
    for (const ImageFrame& frame : image.frames()) {
      pixels += std::uint64_t(frame.bitmap.width()) * std::uint64_t(frame.bitmap.height());
    }
    EXPECT_LE(pixels, kCap);
  } catch (const ImageError&) {
  }
}

TEST(HostileInputTest, CutAndScrambledFilesDecodeOrFailCleanly) {
  ImageCodersManager manager;
  for (auto& coder : ImageCodersManager::defaultCoders()) manager.addCoder(coder);
  manager.addCoder(std::make_shared<WebPCoder>());
  manager.addCoder(std::make_shared<AvifCoder>());
  manager.setMaxPixels(kCap);

  // A xorshift generator with a fixed seed, so each run makes the same damage and a failure can be
  // repeated. The seed must not be zero, since zero would stay zero for ever.
  std::uint32_t state = 0x2545f491;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  for (const Bytes& sample : samples()) {
    SCOPED_TRACE(std::string(formatName(detectFormat(sample))));
    // The whole sample has to decode first. Otherwise a coder that refused everything would pass
    // the loops below.
    ASSERT_NO_THROW(manager.decode(sample));
    for (std::size_t length = 0; length < sample.size(); ++length) {
      decodeOrFail(manager, Bytes(sample.begin(), sample.begin() + static_cast<long>(length)));
    }
    for (int round = 0; round < 300; ++round) {
      Bytes scrambled = sample;
      const int changes = 1 + static_cast<int>(next() % 4);
      for (int c = 0; c < changes; ++c) {
        // Keep the signature mostly intact so that the right coder sees the damage.
        const std::size_t at = 4 + next() % (scrambled.size() - 4);
        // About one change in three writes 0xff, which starts JPEG markers and makes length and
        // size fields very large; the others write the low byte of a new random number.
        scrambled[at] = (next() % 3 == 0) ? 0xff : static_cast<std::uint8_t>(next());
      }
      decodeOrFail(manager, scrambled);
    }
  }
}

}  // namespace
}  // namespace imagekit
