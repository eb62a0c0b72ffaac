/*
 * Checks coders that are loaded from a module file at run time. Files that cannot serve as a
 * module must fail with an error naming the file and the reason. A loaded coder is then held
 * against one constructed directly, which must give identical bytes and pixels.
 */
#include "platform/imagekit/coder_module.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/imagekit/image_error.hpp"
#include "platform/imagekit/jpeg_coder.hpp"
#include "platform/imagekit/loaded_coder.hpp"
#include "platform/imagekit/testing/samples.hpp"

namespace imagekit {
namespace {

TEST(CoderModuleTest, AFileThatIsNoCoderModuleIsRefusedNamingTheFileAndWhy) {
  const std::filesystem::path folder = defaultCoderModuleFile().parent_path();
  const struct {
    const char* name;
    std::filesystem::path file;
    const char* why;
  } cases[] = {
      {"missing", folder / "libimagekit_none.so", "No such file"},
      {"another library", folder / "libimagekit.so", "not a coder module"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      (void)loadCoderModule(c.file);
      // Without this, a load that succeeds would pass the case with nothing checked.
      ADD_FAILURE() << "loaded";
    } catch (const ImageError& e) {
      EXPECT_EQ(e.kind(), ImageError::Kind::unsupported);
      const std::string message = e.what();
      EXPECT_NE(message.find(c.file.string()), std::string::npos) << message;
      EXPECT_NE(message.find(c.why), std::string::npos) << message;
    }
  }
}

TEST(CoderModuleTest, AStandInDecodesAndEncodesAsTheModulesCoderAndOnlyItsFormat) {
  const auto jpeg = loadedJpegCoder();
  // The picture is opaque because JPEG stores no alpha. Neither 19 nor 11 is a multiple of 8, so
  // partly filled blocks at the edges are compared too.
  const Bitmap picture = testing::patternBitmap(19, 11, true);
  const auto encoded = jpeg->encode(picture, ImageFormat::jpeg, {.compressionQuality = 0.8});
  // The bytes can match only if the quality option reaches the module's coder unchanged.
  EXPECT_EQ(encoded, JpegCoder().encode(picture, ImageFormat::jpeg, {.compressionQuality = 0.8}));
  ASSERT_TRUE(jpeg->canDecode(encoded));
  EXPECT_EQ(jpeg->decode(encoded, {}).bitmap(), JpegCoder().decode(encoded, {}).bitmap());
  EXPECT_TRUE(jpeg->canEncode(ImageFormat::jpeg));
  EXPECT_FALSE(jpeg->canEncode(ImageFormat::png));
  EXPECT_FALSE(loadedGifCoder()->canEncode(ImageFormat::gif));  // the module's GIF coder reads only
  EXPECT_FALSE(loadedGifCoder()->canDecode(encoded));
}

}  // namespace
}  // namespace imagekit
