// Headers that claim sizes the data does not hold: every coder reads the header first and checks
// the picture's sides and the memory its decode needs against the caller's ceiling before it
// takes any, so a lie ends as a clear ImageError, never as an allocation. Each decode runs in a
// child process whose memory may grow by little: one that allocates what the header claims
// fails there, instead of taking the machine's memory.
#include <avif/avif.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/imagekit/avif_coder.hpp"
#include "platform/imagekit/frame_reader.hpp"
#include "platform/imagekit/heic_coder.hpp"
#include "platform/imagekit/image_coders_manager.hpp"
#include "platform/imagekit/image_error.hpp"
#include "platform/imagekit/testing/camera_picture.hpp"
#include "platform/imagekit/testing/grid_heic.hpp"
#include "platform/imagekit/testing/samples.hpp"
#include "platform/imagekit/tiff_coder.hpp"
#include "platform/imagekit/webp_coder.hpp"

// jpeglib.h needs size_t and FILE first.
// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

namespace imagekit {
namespace {

using testing::Bytes;

// What may be taken beyond the parent's memory: the libraries' small state, never a picture.
constexpr std::uint64_t kChildAllowance = 32u << 20;

#if !defined(__SANITIZE_ADDRESS__)
std::uint64_t dataSegmentBytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmData:") {
      std::uint64_t kb = 0;
      status >> kb;
      return kb * 1024;
    }
    std::getline(status, key);
  }
  return 0;
}
#endif

std::string kindName(ImageError::Kind kind) {
  switch (kind) {
    case ImageError::Kind::unsupported:
      return "unsupported";
    case ImageError::Kind::malformed:
      return "malformed";
    case ImageError::Kind::truncated:
      return "truncated";
    case ImageError::Kind::tooLarge:
      return "tooLarge";
    case ImageError::Kind::encodeFailed:
      return "encodeFailed";
  }
  return "?";
}

std::string outcomeOf(const std::function<void()>& call) {
  try {
    call();
    return "decoded";
  } catch (const ImageError& e) {
    return kindName(e.kind());
  } catch (const std::bad_alloc&) {
    return "out of memory";
  } catch (...) {
    return "another error";
  }
}

// How the call ends, run where it may take only kChildAllowance more memory.
std::string outcomeWithinAllowance(const std::function<void()>& call) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer's shadow memory leaves no limit to set: the call runs here.
  return outcomeOf(call);
#else
  int pipe[2];
  if (::pipe(pipe) != 0) return "no pipe";
  const std::uint64_t limit = dataSegmentBytes() + kChildAllowance;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe[0]);
    const rlimit data{limit, limit};
    ::setrlimit(RLIMIT_DATA, &data);
    ::alarm(30);
    const std::string outcome = outcomeOf(call);
    (void)!::write(pipe[1], outcome.data(), outcome.size());
    ::_exit(0);
  }
  ::close(pipe[1]);
  std::string outcome;
  char buffer[64];
  for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
    outcome.append(buffer, got);
  ::close(pipe[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return outcome;
#endif
}

void putBe(Bytes& data, std::size_t at, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    data[at + i] = static_cast<std::uint8_t>(value >> (8 * (bytes - 1 - i)));
}
void putLe(Bytes& data, std::size_t at, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) data[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}
std::vector<std::size_t> findAll(const Bytes& data, std::string_view what) {
  std::vector<std::size_t> out;
  for (std::size_t at = 0; at + what.size() <= data.size(); ++at) {
    if (std::memcmp(data.data() + at, what.data(), what.size()) == 0) out.push_back(at);
  }
  return out;
}
std::size_t find(const Bytes& data, std::string_view what) {
  const auto all = findAll(data, what);
  if (all.empty()) ADD_FAILURE() << "no " << what;
  return all.empty() ? 0 : all.front();
}

// --- The lies, by format ---

Bytes pngClaiming(std::uint32_t width, std::uint32_t height) {
  return testing::pngFile(testing::pngHeader(width, height, 8, 6),
                          {testing::pngChunk("IDAT", testing::pngImageData({{1, 2, 3, 4}}))});
}

Bytes jpegClaiming(std::uint32_t width, std::uint32_t height, bool progressive) {
  Bytes rgb(16 * 8 * 3, 128);
  Bytes data = testing::jpegFile(16, 8, JCS_RGB, 3, rgb, std::nullopt, progressive);
  const std::size_t frame =
      find(data, progressive ? std::string_view("\xff\xc2", 2) : std::string_view("\xff\xc0", 2));
  putBe(data, frame + 5, height, 2);
  putBe(data, frame + 7, width, 2);
  return data;
}

Bytes gifClaiming(std::uint32_t width, std::uint32_t height) {
  Bytes data = testing::gifFile({3,
                                 2,
                                 {{255, 0, 0, 255}, {0, 0, 255, 255}},
                                 0,
                                 {{0, 0, 3, 2, {0, 1, 0, 1, 1, 0}, 0, 0, -1, false, false}}});
  putLe(data, 6, width, 2);
  putLe(data, 8, height, 2);
  // The frame claims the same.
  const std::size_t frame = find(data, std::string_view("\x2c\x00\x00\x00\x00", 5));
  putLe(data, frame + 5, width, 2);
  putLe(data, frame + 7, height, 2);
  return data;
}

Bytes webpClaiming(std::uint32_t width, std::uint32_t height, bool lossless) {
  const Bitmap bitmap = testing::cameraPicture(16, 8);
  Bytes data =
      WebPCoder().encode(bitmap, ImageFormat::webP, {.compressionQuality = lossless ? 1.0 : 0.8});
  if (lossless) {
    // After the signature byte: 14 bits of width - 1, 14 of height - 1.
    const std::size_t at = find(data, "VP8L") + 9;
    std::uint32_t bits = 0;
    std::memcpy(&bits, &data[at], 4);
    bits = (bits & 0xf0000000u) | ((width - 1) & 0x3fff) | (((height - 1) & 0x3fff) << 14);
    std::memcpy(&data[at], &bits, 4);
  } else {
    const std::size_t at = find(data, "\x9d\x01\x2a") + 3;
    putLe(data, at, width, 2);
    putLe(data, at + 2, height, 2);
  }
  return data;
}

Bytes heicGridClaiming(std::uint32_t width, std::uint32_t height) {
  Bytes data =
      testing::gridHeic(testing::cameraPicture(128, 128), {.tileWidth = 64, .tileHeight = 64});
  // The grid's output size, in its data in "idat".
  const std::size_t grid = find(data, "idat") + 4 + 4;
  putBe(data, grid, width, 2);
  putBe(data, grid + 2, height, 2);
  return data;
}

Bytes heicClaiming(std::uint32_t width, std::uint32_t height) {
  Bytes data = HeicCoder().encode(testing::cameraPicture(64, 64), ImageFormat::heic, {});
  for (const std::size_t at : findAll(data, "ispe")) {
    putBe(data, at + 8, width, 4);
    putBe(data, at + 12, height, 4);
  }
  return data;
}

// A TIFF of one RGB directory as written by hand: the tags claim the size, one strip of six
// bytes follows. With a preview, the first directory is sensor data a raw camera file keeps,
// and the RGB directory its sub-image.
Bytes tiffClaiming(std::uint32_t width, std::uint32_t height, bool asPreview = false) {
  Bytes data = {'I', 'I', 42, 0, 8, 0, 0, 0};
  const auto directory = [&data](const std::vector<std::array<std::uint32_t, 3>>& entries,
                                 std::size_t next) {
    const std::size_t at = data.size();
    data.resize(at + 2 + entries.size() * 12 + 4);
    putLe(data, at, entries.size(), 2);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const std::size_t e = at + 2 + i * 12;
      putLe(data, e, entries[i][0], 2);
      putLe(data, e + 2, entries[i][1], 2);
      putLe(data, e + 4, 1, 4);
      putLe(data, e + 8, entries[i][2], 4);
    }
    putLe(data, at + 2 + entries.size() * 12, next, 4);
    return at;
  };
  constexpr std::uint32_t kShort = 3;
  constexpr std::uint32_t kLong = 4;
  const auto rgb = [&](std::size_t stripAt) {
    return std::vector<std::array<std::uint32_t, 3>>{
        {256, kLong, width}, {257, kLong, height},
        {258, kShort, 8},    {259, kShort, 1},
        {262, kShort, 2},    {273, kLong, static_cast<std::uint32_t>(stripAt)},
        {277, kShort, 3},    {278, kLong, height},
        {279, kLong, 6}};
  };
  if (!asPreview) {
    directory(rgb(8 + 2 + 9 * 12 + 4), 0);
    data.insert(data.end(), {1, 2, 3, 4, 5, 6});
    return data;
  }
  // Sensor data (a colour filter array) whose sub-image is the preview.
  const std::size_t first = 8;
  const std::size_t preview = first + 2 + 8 * 12 + 4;
  const std::size_t strip = preview + 2 + 9 * 12 + 4;
  directory({{254, kLong, 0},
             {256, kLong, 16},
             {257, kLong, 8},
             {258, kShort, 16},
             {262, kShort, 32803},
             {273, kLong, static_cast<std::uint32_t>(strip)},
             {279, kLong, 6},
             {330, kLong, static_cast<std::uint32_t>(preview)}},
            0);
  directory(rgb(strip), 0);
  data.insert(data.end(), {1, 2, 3, 4, 5, 6});
  return data;
}

Bytes avifClaiming(std::uint32_t width, std::uint32_t height) {
  ImageCodersManager avif;
  avif.addCoder(std::make_shared<AvifCoder>());
  Bytes data =
      avif.encode(testing::cameraPicture(16, 16), ImageFormat::avif, {.compressionQuality = 0.5});
  const std::size_t at = find(data, "ispe");
  putBe(data, at + 8, width, 4);
  putBe(data, at + 12, height, 4);
  return data;
}

struct Lie {
  std::string name;
  Bytes data;
  // How decode (and readFrames) and decodeToBox end: the kind of ImageError, or "decoded" for
  // a claim the ceilings allow, read as far as the data goes. Brought to a box, a picture may
  // claim more than the pixel cap (only the box is held): it fails when its data runs out.
  std::string decode;
  std::string box;
};

std::vector<Lie> lies() {
  constexpr std::uint32_t kHuge = 1u << 30;
  constexpr std::uint32_t kMost31 = 0x7fffffffu;
  std::vector<Lie> out = {
      // The 69-byte file: 1,073,741,824 x 1 pixels.
      {"PNG, huge width", pngClaiming(kHuge, 1), "tooLarge", "tooLarge"},
      {"PNG, huge height", pngClaiming(1, kHuge), "tooLarge", "malformed"},
      {"PNG, both", pngClaiming(kMost31, kMost31), "tooLarge", "tooLarge"},
      {"PNG, zero", pngClaiming(0, 1), "malformed", "malformed"},
      {"JPEG, the widest it can claim", jpegClaiming(65500, 1, false), "decoded", "decoded"},
      {"JPEG, huge height", jpegClaiming(1, 65500, false), "truncated", "truncated"},
      {"JPEG, both", jpegClaiming(65500, 65500, false), "tooLarge", "truncated"},
      // The coefficients are kept packed, taking what the data holds rather than what the
      // header claims: the scans end long before the picture does.
      {"JPEG progressive, both", jpegClaiming(65500, 65500, true), "tooLarge", "truncated"},
      {"JPEG, zero", jpegClaiming(0, 8, false), "malformed", "malformed"},
      {"GIF, huge width", gifClaiming(65535, 1), "truncated", "truncated"},
      {"GIF, huge height", gifClaiming(1, 65535), "truncated", "truncated"},
      {"GIF, both", gifClaiming(65535, 65535), "tooLarge", "tooLarge"},
      {"GIF, zero", gifClaiming(0, 0), "malformed", "malformed"},
      {"WebP, huge width", webpClaiming(16383, 1, false), "truncated", "truncated"},
      {"WebP, huge height", webpClaiming(1, 16383, false), "truncated", "truncated"},
      {"WebP, both", webpClaiming(16383, 16383, false), "tooLarge", "truncated"},
      {"WebP lossless, both", webpClaiming(16384, 16384, true), "tooLarge", "tooLarge"},
      {"WebP, zero", webpClaiming(0, 8, false), "malformed", "malformed"},
      {"HEIC grid, huge width", heicGridClaiming(65535, 1), "tooLarge", "tooLarge"},
      {"HEIC grid, huge height", heicGridClaiming(1, 65535), "tooLarge", "tooLarge"},
      {"HEIC grid, both", heicGridClaiming(65535, 65535), "tooLarge", "tooLarge"},
      {"HEIC grid, zero", heicGridClaiming(0, 0), "malformed", "malformed"},
      {"HEIC, huge width", heicClaiming(kHuge, 1), "tooLarge", "tooLarge"},
      {"HEIC, huge height", heicClaiming(1, kHuge), "tooLarge", "tooLarge"},
      {"HEIC, both", heicClaiming(0xffffffffu, 0xffffffffu), "tooLarge", "tooLarge"},
      {"HEIC, zero", heicClaiming(0, 0), "malformed", "malformed"},
      {"TIFF, huge width", tiffClaiming(0xffffffffu, 1), "tooLarge", "tooLarge"},
      {"TIFF, huge height", tiffClaiming(1, 0xffffffffu), "tooLarge", "tooLarge"},
      {"TIFF, both", tiffClaiming(0xffffffffu, 0xffffffffu), "malformed", "malformed"},
      {"TIFF, zero", tiffClaiming(0, 0), "malformed", "malformed"},
      {"DNG preview, huge width", tiffClaiming(kHuge, 1, true), "tooLarge", "tooLarge"},
      {"DNG preview, huge height", tiffClaiming(1, kHuge, true), "tooLarge", "malformed"},
      {"DNG preview, both", tiffClaiming(kHuge, kHuge, true), "tooLarge", "tooLarge"},
      {"DNG preview, zero", tiffClaiming(0, 0, true), "unsupported", "unsupported"},
  };
  if (avifCodecName(AVIF_CODEC_CHOICE_AUTO, AVIF_CODEC_FLAG_CAN_ENCODE)) {
    out.push_back({"AVIF, huge width", avifClaiming(kHuge, 1), "tooLarge", "tooLarge"});
    out.push_back({"AVIF, huge height", avifClaiming(1, kHuge), "tooLarge", "tooLarge"});
    out.push_back({"AVIF, both", avifClaiming(kHuge, kHuge), "tooLarge", "tooLarge"});
    out.push_back({"AVIF, zero", avifClaiming(0, 0), "malformed", "malformed"});
  }
  return out;
}

TEST(LyingHeaderTest, EveryCoderRefusesASizeItsDataCannotHoldBeforeTakingItsMemory) {
  ImageCodersManager manager;
  for (auto& coder : ImageCodersManager::defaultCoders()) manager.addCoder(coder);
  manager.addCoder(std::make_shared<WebPCoder>());
  manager.addCoder(std::make_shared<AvifCoder>());
  manager.addCoder(std::make_shared<HeicCoder>());
  manager.addCoder(std::make_shared<TiffCoder>());
  // An extension's image manager: 4 megapixels, the memory ceiling that follows from it.
  manager.setMaxPixels(std::uint64_t{2048} * 2048);
  for (const Lie& lie : lies()) {
    SCOPED_TRACE(lie.name);
    ASSERT_TRUE(manager.canDecode(lie.data));
    EXPECT_EQ(outcomeWithinAllowance([&] { manager.decode(lie.data); }), lie.decode);
    EXPECT_EQ(outcomeWithinAllowance([&] {
                manager.decodeToBox(lie.data, {}, {100, 100, BoxFit::fill});
              }),
              lie.box);
    EXPECT_EQ(outcomeWithinAllowance([&] {
                auto reader = manager.readFrames(std::make_shared<const Bytes>(lie.data));
                reader->nextFrame();
              }),
              lie.decode);
  }
}

}  // namespace
}  // namespace imagekit
