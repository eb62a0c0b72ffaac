/*
 * Checks that a format is recognised from the first bytes of the data, and that formats have
 * printable names. Most signatures are written out as literals, while the ISO media files that
 * hold AVIF and HEIC pictures are put together by a helper, since there the format depends on a
 * list of brands.
 */
#include "platform/imagekit/image_format.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/imagekit/testing/samples.hpp"

namespace imagekit {
namespace {

using testing::Bytes;
using testing::bytesOf;
using namespace std::string_view_literals;

// Builds a "ftyp" box: size, type, major brand and a zero version take 4 bytes each, then 4 for
// each compatible brand, so two brands make 24. A declared size replaces only the number written,
// not the bytes that follow. The header of a "meta" box comes next, so the data goes on after the
// brands.
Bytes isoFile(std::string_view major, std::vector<std::string_view> compatible,
              std::optional<std::uint32_t> declaredSize = std::nullopt) {
  Bytes box;
  const auto size = static_cast<std::uint32_t>(16 + 4 * compatible.size());
  testing::appendU32(box, declaredSize.value_or(size));
  testing::append(box, bytesOf("ftyp"sv));
  testing::append(box, bytesOf(major));
  testing::appendU32(box, 0);
  for (auto brand : compatible) testing::append(box, bytesOf(brand));
  testing::append(box, bytesOf("\0\0\0\x08meta"sv));
  return box;
}

TEST(ImageFormatTest, DetectsSignatures) {
  // A specific brand in the compatible list decides over the general "mif1", whatever its
  // position. A declared size of 20 covers only the first compatible brand, 16 + 4, while
  // 0xffffffff reaches past the data, and the brands that are there still count. The literals need
  // the sv suffix to keep their zero bytes, and one is split before "ftyp" because its "f" would
  // be read as part of the hex escape.
  const struct {
    Bytes data;
    ImageFormat format;
  } cases[] = {
      {bytesOf("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR"sv), ImageFormat::png},
      {bytesOf("\xff\xd8\xff\xe0\0\x10JFIF"sv), ImageFormat::jpeg},
      {bytesOf("GIF89a\x01\0\x01\0"sv), ImageFormat::gif},
      {bytesOf("GIF87a"sv), ImageFormat::gif},
      {bytesOf("II*\0\x08\0\0\0"sv), ImageFormat::tiff},
      {bytesOf("MM\0*\0\0\0\x08"sv), ImageFormat::tiff},
      {bytesOf("RIFF\x1a\0\0\0WEBPVP8L"sv), ImageFormat::webP},
      {isoFile("avif", {"mif1", "miaf"}), ImageFormat::avif},
      {isoFile("avis", {}), ImageFormat::avif},
      {isoFile("heic", {"mif1"}), ImageFormat::heic},
      {isoFile("heix", {}), ImageFormat::heic},
      {isoFile("mif1", {"miaf", "heic"}), ImageFormat::heic},
      {isoFile("mif1", {"avif"}), ImageFormat::avif},
      {isoFile("mif1", {"miaf"}), ImageFormat::heif},
      {isoFile("msf1", {}), ImageFormat::heif},
      // A video file is an ISO media file too, but no image.
      {isoFile("isom", {"iso2", "mp41"}), ImageFormat::undefined},
      // Compatible brands past the box's declared end are not read.
      {isoFile("mif1", {"miaf", "avif"}, 20), ImageFormat::heif},
      {isoFile("isom", {"avif"}, 0xffffffff), ImageFormat::avif},
      {bytesOf("RIFF\x1a\0\0\0WAVEfmt "sv), ImageFormat::undefined},
      {bytesOf("<svg"sv), ImageFormat::undefined},
      {bytesOf("\x89PN"sv), ImageFormat::undefined},
      {bytesOf("\xff\xd8"sv), ImageFormat::undefined},
      {bytesOf("\0\0\0\x0c"
               "ftyp"sv),
       ImageFormat::undefined},
      {{}, ImageFormat::undefined},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(detectFormat(c.data), c.format)
        << std::string(c.data.begin(), c.data.end()) << " -> " << formatName(c.format);
  }
}

TEST(ImageFormatTest, NamesFormats) {
  EXPECT_EQ(formatName(ImageFormat::webP), "WebP");
  EXPECT_EQ(formatName(ImageFormat::heic), "HEIC");
  // Data that is not recognised needs a name too: the failure message above prints one.
  EXPECT_EQ(formatName(ImageFormat::undefined), "undefined");
}

}  // namespace
}  // namespace imagekit
