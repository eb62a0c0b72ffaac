#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>

#include "Nimbo_ShareExtension/controller/share_hand_over.hpp"
#include "Nimbo_ShareExtension/requests/share_requests.hpp"
#include "Nimbo_ShareExtension/tests/share_test_support.hpp"
#include "platform/foundation/folder_lock.hpp"
#include "platform/imagekit/heic_coder.hpp"
#include "platform/imagekit/jpeg_coder.hpp"
#include "platform/imagekit/testing/camera_picture.hpp"
#include "platform/imagekit/testing/camera_samples.hpp"
#include "platform/imagekit/testing/grid_heic.hpp"
#include "platform/imagekit/testing/samples.hpp"
#include "platform/imagekit/tiff_coder.hpp"
#include "platform/imagekit/webp_coder.hpp"
#include "platform/runtime/debug_print.hpp"

// jpeglib.h needs size_t and FILE first.
// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

namespace share {
namespace {

using foundation::NSExtensionContext;
using testing::Reply;

// A picture with a dark left half, so a decoded one can be told from a blank one.
imagekit::Bitmap halves(int width, int height, std::uint8_t alpha = 255) {
  imagekit::Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t v = x < width / 2 ? 30 : 220;
      bitmap.setPixel(x, y, {v, v, v, alpha});
    }
  }
  return bitmap;
}

class SharePicturesTest : public testing::ShareWorld {
 protected:
  std::filesystem::path write(const std::string& name, const std::vector<std::uint8_t>& data) {
    const auto path = files_.path() / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()),
               static_cast<std::streamsize>(data.size()));
    return path;
  }
  std::shared_ptr<foundation::NSItemProvider> file(const std::filesystem::path& path) {
    return foundation::NSItemProvider::withContentsOfURL(
        *foundation::URL::URLWithString("file://" + path.string()));
  }
  // Taps 发布 and gives the parts of the one upload, the post having succeeded.
  std::vector<foundation::testing::FormPart> postedUpload(
      ShareViewController& controller, std::chrono::seconds patience = std::chrono::seconds(20)) {
    fake_->enqueue(Reply::http(200, R"({"id":"a"})"));
    fake_->enqueue(Reply::http(200, "{}"));
    EXPECT_TRUE(controller.tap("发布"));
    runUntil([&] { return controller.presentedAlert().has_value(); }, patience);
    if (!controller.presentedAlert()) return {};
    EXPECT_EQ(controller.presentedAlert()->title, "发送成功");
    const auto uploads = sentTo("/api/v2/topic/upload");
    if (uploads.size() != 1) {
      ADD_FAILURE() << uploads.size() << " uploads";
      return {};
    }
    return partsOf(uploads[0].request);
  }
  std::vector<foundation::testing::FakeTransport::Sent> sentTo(std::string_view path) const {
    std::vector<foundation::testing::FakeTransport::Sent> out;
    for (const auto& s : fake_->sent()) {
      if (s.request.url().path() == path) out.push_back(s);
    }
    return out;
  }
  runtime::testing::TempDir files_;
};

TEST_F(SharePicturesTest, EveryCameraAndScreenshotFormatGivesAPicture) {
  struct Case {
    std::string name;
    std::vector<std::uint8_t> data;
    int uploadWidth;
    int uploadHeight;
    bool alpha = false;
  };
  const auto bitmap = halves(120, 90);
  std::vector<Case> cases = {
      {"photo.webp", imagekit::WebPCoder().encode(bitmap, imagekit::ImageFormat::webP, {}), 120,
       90},
      // Written as a grid of one tile (its sides are not whole coding blocks).
      {"photo.heic",
       imagekit::HeicCoder().encode(bitmap, imagekit::ImageFormat::heic,
                                    {.compressionQuality = 0.9}),
       120, 90},
      // Coded as one image, as editors and converters write HEIC, with and without alpha.
      {"single.heic",
       imagekit::HeicCoder().encode(halves(256, 128), imagekit::ImageFormat::heic,
                                    {.compressionQuality = 0.9}),
       256, 128},
      {"sticker.heic",
       imagekit::HeicCoder().encode(halves(256, 128, 128), imagekit::ImageFormat::heic,
                                    {.compressionQuality = 0.9}),
       256, 128, true},
      {"scan.tiff", imagekit::TiffCoder().encode(bitmap, imagekit::ImageFormat::tiff, {}), 120, 90},
      // Its preview, at most 2000 px.
      {"raw.dng", imagekit::testing::rawCameraFile(files_.path(), 1024), 1024, 768},
      // A long screenshot over 16 megapixels: read a row at a time, posted whole.
      {"long.png",
       imagekit::ImageCodersManager::shared().encode(halves(1179, 16000),
                                                     imagekit::ImageFormat::png),
       1179, 16000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto controller = open({std::any(item(std::nullopt, {file(write(c.name, c.data))}))});
    ASSERT_EQ(controller->viewModel()->images().size(), 1u);
    // The thumbnail is what the sheet's square shows: the picture's centre, at most 210 px.
    const auto& thumb = controller->viewModel()->images()[0]->thumbnail();
    const int side = std::min({210, c.uploadWidth, c.uploadHeight});
    EXPECT_EQ(thumb->width(), side);
    EXPECT_EQ(thumb->height(), side);
    const int left =
        thumb->pixels()[(static_cast<std::size_t>(thumb->height() / 2) * thumb->width() + 1) * 4];
    EXPECT_LT(left, c.name == "raw.dng" ? 256 : 90) << "the dark half shows";
    // And it gives upload data: JPEG of the whole picture.
    const auto upload = uploadImageData(*controller->viewModel()->images()[0]);
    ASSERT_TRUE(upload);
    EXPECT_EQ(imagekit::detectFormat(*upload), imagekit::ImageFormat::jpeg);
    const auto posted = imagekit::ImageCodersManager::shared().decode(*upload);
    EXPECT_EQ(posted.width(), c.uploadWidth);
    EXPECT_EQ(posted.height(), c.uploadHeight);
    // The hand-over's file is the same picture, written as it was encoded.
    const auto key = saveSharedImages(controller->viewModel()->images(), container());
    ASSERT_TRUE(key);
    std::ifstream in(container() / "ShareImages" / *key / (c.alpha ? "image_0.png" : "image_0.jpg"),
                     std::ios::binary);
    const std::vector<std::uint8_t> handed{std::istreambuf_iterator<char>(in),
                                           std::istreambuf_iterator<char>()};
    const auto written = imagekit::ImageCodersManager::shared().decode(handed);
    EXPECT_EQ(written.width(), c.uploadWidth);
    EXPECT_EQ(written.height(), c.uploadHeight);
    if (c.alpha) {
      const auto pixel = written.bitmap().pixel(c.uploadWidth / 4, c.uploadHeight / 2);
      EXPECT_NEAR(pixel.a, 128, 4) << "its alpha is kept";
      EXPECT_LT(pixel.r, 60) << "the dark half";
    }
  }
  // A raw file without a preview that decodes is the one case left without a picture.
  const auto sensorOnly = imagekit::testing::rawCameraFile(files_.path(), 0);
  std::vector<std::uint8_t> broken = sensorOnly;
  // Make the thumbnail unreadable too: cut the file after its header.
  broken.resize(16);
  auto none = open({std::any(item(std::nullopt, {file(write("broken.dng", broken))}))});
  EXPECT_TRUE(none->viewModel()->images().empty());
}

// A raw camera file's picture is its preview at most 2000 px long, turned as the file says: the
// upload and the hand-over's file carry upright pixels, not a turn for the reader to apply.
TEST_F(SharePicturesTest, ARawCameraFileIsPostedAndHandedOverTurnedUpright) {
  const auto path = write("turned.dng", imagekit::testing::rawCameraFile(files_.path(), 2400, 6));
  auto controller = open({std::any(item(std::nullopt, {file(path)}))});
  ASSERT_EQ(controller->viewModel()->images().size(), 1u);
  const auto& image = controller->viewModel()->images()[0];
  imagekit::DecodeOptions asStored;
  asStored.applyOrientation = false;
  const auto check = [&](const std::vector<std::uint8_t>& data, const char* what) {
    SCOPED_TRACE(what);
    const auto stored = imagekit::ImageCodersManager::shared().decode(data, asStored);
    EXPECT_EQ(stored.width(), 1500) << "2400 x 1800 within 2000 px, a quarter turn";
    EXPECT_EQ(stored.height(), 2000);
    EXPECT_EQ(stored.orientation(), imagekit::ImageOrientation::up);
  };
  const auto upload = uploadImageData(*image);
  ASSERT_TRUE(upload);
  check(*upload, "upload");
  const auto key = saveSharedImages(controller->viewModel()->images(), container());
  ASSERT_TRUE(key);
  std::ifstream in(container() / "ShareImages" / *key / "image_0.jpg", std::ios::binary);
  check({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, "hand-over");
}

TEST_F(SharePicturesTest, AnRgbaPngKeepsPngInTheHandOverEvenWhenEveryPixelIsOpaque) {
  const auto png = imagekit::testing::rgbaPng(halves(8, 8));
  ASSERT_GT(png.size(), 25u);
  ASSERT_EQ(png[25], 6) << "colour type RGBA";
  const std::vector<std::shared_ptr<const ShareImage>> images = {
      ShareImage::fromData(png),
      ShareImage::fromData(testing::encodedImage(8, 8, imagekit::ImageFormat::jpeg)),
      ShareImage::fromData(
          imagekit::ImageCodersManager::shared().encode(halves(8, 8), imagekit::ImageFormat::png))};
  ASSERT_TRUE(images[0] && images[1] && images[2]);
  const auto key = saveSharedImages(images, container());
  ASSERT_TRUE(key);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(container() / "ShareImages" / *key)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"image_0.png", "image_1.jpg", "image_2.jpg"}))
      << "an RGB PNG has no alpha channel";
}

TEST_F(SharePicturesTest, APictureRemovedAfterTheSheetShowedStillPostsAndHandsOver) {
  const auto path = write("photo.jpg", testing::encodedImage(40, 30, imagekit::ImageFormat::jpeg));
  auto controller = open({std::any(item("words", {file(path)}))});
  ASSERT_EQ(controller->viewModel()->images().size(), 1u);
  std::filesystem::remove(path);
  // The copy in the extension's folder is what is read now.
  const auto parts = postedUpload(*controller);
  ASSERT_FALSE(parts.empty());
  EXPECT_GT(parts[0].data.size(), 100u) << "the upload has its picture";
}

// The post needs every picture; the hand-over passes what it could write.
TEST_F(SharePicturesTest, APictureUnreadableAtPostTimeFailsThePostButTheHandOverGoesOnWithout) {
  const auto jpeg = write("photo.jpg", testing::encodedImage(40, 30, imagekit::ImageFormat::jpeg));
  const auto png = write("clear.png", testing::encodedImage(8, 8, imagekit::ImageFormat::png, 100));
  const auto copies = temporary_.path() / "SharedImages";
  // The extension's own copies of the shared files with that extension go.
  const auto removeCopies = [&](const std::string& extension) {
    std::vector<std::filesystem::path> gone;
    for (const auto& e : std::filesystem::directory_iterator(copies)) {
      if (e.path().extension() == extension) gone.push_back(e.path());
    }
    for (const auto& path : gone) std::filesystem::remove(path);
    return gone.size();
  };
  auto poster = open({std::any(item("words", {file(jpeg)}))});
  ASSERT_EQ(poster->viewModel()->images().size(), 1u);
  ASSERT_EQ(removeCopies(".jpg"), 1u);
  ASSERT_TRUE(poster->tap("发布"));
  runUntil([&] { return poster->presentedAlert().has_value(); });
  EXPECT_EQ(poster->presentedAlert()->title, "发送失败");
  EXPECT_TRUE(sentTo("/api/v2/topic/upload").empty()) << "no upload without a body";
  EXPECT_TRUE(sentTo("/api/v2/topic/post").empty());

  std::optional<foundation::URL> opened;
  auto handOver = open({std::any(item("words", {file(jpeg), file(png)}))});
  handOver->setApplicationOpenURL([&](const foundation::URL& url) { opened = url; });
  ASSERT_EQ(handOver->viewModel()->images().size(), 2u);
  ASSERT_EQ(removeCopies(".jpg"), 1u);
  ASSERT_TRUE(handOver->tap("打开栗坊编辑"));
  EXPECT_FALSE(handOver->presentedAlert());
  runUntil([&] { return opened.has_value(); });
  ASSERT_TRUE(opened);
  const std::string link = opened->absoluteString();
  const auto at = link.find("images_key=");
  ASSERT_NE(at, std::string::npos) << link;
  EXPECT_NE(link.find("default_text=words"), std::string::npos) << "the text goes too";
  const std::string key = link.substr(at + 11);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(container() / "ShareImages" / key)) {
    names.push_back(e.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"image_1.png"}) << "image 0 is missing, 1 is there";
  EXPECT_EQ(context_->state(), NSExtensionContext::State::completed);
}

// A hand-over ended half way (the extension killed while it writes) leaves a hidden folder that
// no link names; the next hand-over sweeps it, but leaves the host's folders and one that a
// live extension is writing.
TEST_F(SharePicturesTest, AHandOverEndedHalfWayLeavesNoFolderUnderAKeyAndIsSweptLater) {
  const auto folders = container() / "ShareImages";
  const std::string stale = ".0f8fad5b-d9cb-469f-a165-70867728950e.partial";
  const std::string writing = ".7c9e6679-7425-40de-944b-e07fc1f90ae7.partial";
  const std::string handedOver = "e4eaaaf2-d142-11e1-b3e4-080027620cdd";
  for (const auto& name : {stale, writing, handedOver}) {
    std::filesystem::create_directories(folders / name);
    std::ofstream(folders / name / ".image_0.jpg.Xa81Qz") << "part of a picture";
  }
  const auto live = foundation::FolderLock::tryLock(folders / writing);
  ASSERT_TRUE(live);

  const auto key = saveSharedImages(
      {ShareImage::fromData(testing::encodedImage(8, 8, imagekit::ImageFormat::jpeg))},
      container());
  ASSERT_TRUE(key);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folders)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  std::vector<std::string> expected = {writing, *key, handedOver};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected) << "the stale one is gone, nothing of this one stays hidden";
  EXPECT_TRUE(std::filesystem::exists(folders / *key / "image_0.jpg"));
}

TEST_F(SharePicturesTest, AProgressiveJpegOfAnySizeIsReadWithinTheCeiling) {
  // Headers alone, so no pixel data follows. A progressive file's coefficients are kept packed as
  // its scans bring them: its size alone does not refuse it, only what its scans hold could.
  const auto headers = [](std::uint8_t frame, int width, int height, std::uint8_t lumaSampling) {
    const auto byte = [](int v) { return static_cast<std::uint8_t>(v & 0xFF); };
    return std::vector<std::uint8_t>{
        0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x00, 0x00,
        // The frame: 8 bits, the size, three components.
        0xFF, frame, 0x00, 0x11, 8, byte(height >> 8), byte(height), byte(width >> 8), byte(width),
        3, 1, lumaSampling, 0, 2, 0x11, 1, 3, 0x11, 1,
        // The first scan's header (the DC coefficients of all three); no data follows.
        0xFF, 0xDA, 0x00, 0x0C, 3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 0, 0, 0xFF, 0xD9};
  };
  struct Case {
    std::string name;
    std::vector<std::uint8_t> data;
  };
  const std::vector<Case> cases = {
      {"progressive 4:4:4, 48 MP (275 MB of coefficients unpacked)",
       headers(0xC2, 8000, 6000, 0x11)},
      {"progressive 4:4:4, 12 MP (74 MB unpacked)", headers(0xC2, 4032, 3024, 0x11)},
      {"baseline, 48 MP (a row of blocks at a time)", headers(0xC0, 8000, 6000, 0x11)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> log;
    const auto previous =
        runtime::setDebugPrintSink([&](std::string_view line) { log.emplace_back(line); });
    auto controller = open({std::any(item(std::nullopt, {file(write("photo.jpg", c.data))}))});
    runtime::setDebugPrintSink(previous);
    EXPECT_TRUE(controller->viewModel()->images().empty()) << "no pixel data follows";
    EXPECT_EQ(controller->viewModel()->unreadableImages(), 1u);
    // Left out for what its data lacks once read, not for its size.
    const bool said = std::any_of(log.begin(), log.end(), [](const std::string& line) {
      return line.find("picture left out: photo.jpg: JPEG data: ") != std::string::npos &&
             line.find("malformed") != std::string::npos;
    });
    EXPECT_TRUE(said);
  }
}

// The size of a picture's rows, read from its header alone.
class SizeOfRows final : public imagekit::RowSink {
 public:
  struct Known {};
  std::uint64_t memoryFor(const imagekit::RowLayout&) const override { return 0; }
  void begin(const imagekit::RowLayout& layout) override {
    layout_ = layout;
    throw Known{};
  }
  void addRow(std::span<const std::uint8_t>) override {}
  static imagekit::RowLayout of(const std::vector<std::uint8_t>& data) {
    SizeOfRows rows;
    try {
      imagekit::ImageCodersManager::shared().readRows(data, {}, rows);
    } catch (const Known&) {
    }
    return rows.layout_;
  }

 private:
  imagekit::RowLayout layout_;
};

// A picture of the size cameras take, as a file of the test's folder. Reading and encoding one
// takes minutes under the sanitizers, which the coders' own tests run over smaller pictures of
// the same layouts: these run in the plain build only.
class CameraPhotoTest : public SharePicturesTest {
 protected:
  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a camera-size photo under the sanitizers";
#endif
    SharePicturesTest::SetUp();
  }
  // A camera-size picture made quickly: one camera-like tile repeated.
  static imagekit::Bitmap cameraSize(int width, int height, std::uint32_t seed) {
    const auto tile = imagekit::testing::cameraPicture(512, 512, seed);
    imagekit::Bitmap photo(width, height);
    for (int y = 0; y < height; ++y) {
      const auto from = tile.row(y % 512);
      auto to = photo.row(y);
      for (int x = 0; x < width; x += 512) {
        const auto count = static_cast<std::size_t>(std::min(512, width - x)) * 4;
        std::copy_n(from.begin(), count, to.begin() + static_cast<std::ptrdiff_t>(x) * 4);
      }
    }
    return photo;
  }

  // Posts the one picture shared and gives the size of the upload's picture.
  imagekit::RowLayout posted(const std::filesystem::path& path) {
    auto controller = open({std::any(item("words", {file(path)}))});
    EXPECT_EQ(controller->viewModel()->images().size(), 1u);
    EXPECT_EQ(controller->viewModel()->unreadableImages(), 0u);
    const auto parts = postedUpload(*controller, std::chrono::seconds(120));
    if (parts.empty()) return {};
    const std::vector<std::uint8_t> jpeg(parts.at(0).data.begin(), parts.at(0).data.end());
    EXPECT_EQ(imagekit::detectFormat(jpeg), imagekit::ImageFormat::jpeg);
    return SizeOfRows::of(jpeg);
  }
};

TEST_F(CameraPhotoTest, AProgressiveFullColourTwelveMegapixelJpegShowsAndPosts) {
  // 74 MB of coefficients while it decodes: more than a reading shares, read alone.
  const auto photo = cameraSize(4032, 3024, 7);
  const auto path =
      write("progressive.jpg",
            imagekit::testing::jpegFile(4032, 3024, JCS_RGB, 3, imagekit::testing::rgbOf(photo),
                                        std::nullopt, true));
  const auto image = posted(path);
  EXPECT_EQ(image.width, 4032);
  EXPECT_EQ(image.height, 3024);
}

TEST_F(CameraPhotoTest, ATwentyFourMegapixelHeicShowsAndPostsWhole) {
  // A camera's grid of 512-pixel tiles, 6000 x 4000 (once over the pixel cap of a whole decode),
  // its one tile coded for all, and a thumbnail the sheet shows.
  const auto path = write(
      "photo.heic",
      imagekit::testing::gridHeic(cameraSize(6000, 4000, 8),
                                  {.quality = 0.7, .reuseFirstTile = true, .thumbnail = 512}));
  const auto image = posted(path);
  EXPECT_EQ(image.width, 6000);
  EXPECT_EQ(image.height, 4000);
}

TEST_F(SharePicturesTest, ACmykJpegIsUploadedAsTheEncodingOfItsWholeDecode) {
  // CMYK data cannot be re-encoded as it is: its rows go to the encoder, with the standard
  // tables (fitted ones would keep every coefficient), so its upload shows the same pixels as a
  // whole bitmap's encoding.
  std::vector<std::uint8_t> cmyk;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 60; ++x) {
      cmyk.insert(cmyk.end(), {static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 6),
                               static_cast<std::uint8_t>(x + y), 30});
    }
  }
  const auto data = imagekit::testing::jpegFile(60, 40, JCS_CMYK, 4, cmyk);
  const auto image = ShareImage::fromData(data);
  ASSERT_TRUE(image);
  const auto upload = uploadImageData(*image);
  ASSERT_TRUE(upload);
  const imagekit::JpegCoder coder;
  const auto whole = coder.encode(coder.decode(data, {}).bitmap(), imagekit::ImageFormat::jpeg,
                                  {.compressionQuality = 0.8});
  EXPECT_EQ(coder.decode(*upload, {}).bitmap(), coder.decode(whole, {}).bitmap());
}

TEST_F(SharePicturesTest, TheSheetSaysHowManySharedPicturesItCannotUseBeforeAnythingIsPosted) {
  const auto good =
      file(write("good.jpg", testing::encodedImage(40, 30, imagekit::ImageFormat::jpeg)));
  const auto broken =
      file(write("broken.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 1, 2}));
  const auto missing = file(files_.path() / "gone.heic");
  auto controller = open({std::any(item("words", {broken, good, missing}))});
  ASSERT_EQ(controller->viewModel()->images().size(), 1u);
  EXPECT_EQ(controller->viewModel()->unreadableImages(), 2u);
  EXPECT_EQ(controller->viewModel()->unreadableImagesNotice(), "有 2 张图片无法使用，已略去");
  // All good: nothing said.
  auto fine = open({std::any(item("words", {good}))});
  EXPECT_EQ(fine->viewModel()->unreadableImagesNotice(), "");
}

TEST_F(SharePicturesTest, AnUploadReplyWithoutATextIdFailsThePost) {
  for (const std::string reply : {"{}", R"({"id":7})", R"({"id":null,"src":"s"})"}) {
    SCOPED_TRACE(reply);
    auto controller = open({std::any(item("words", {testing::ShareWorld::jpeg()}))});
    fake_->enqueue(Reply::http(200, reply));
    ASSERT_TRUE(controller->tap("发布"));
    runUntil([&] { return controller->presentedAlert().has_value(); });
    EXPECT_EQ(controller->presentedAlert()->title, "发送失败");
    EXPECT_TRUE(sentTo("/api/v2/topic/post").empty());
  }
}

TEST(UploadReencodingTest, StopsAtTwelveMebibytesAndAfterSevenEncodings) {
  struct Case {
    std::string name;
    std::function<std::size_t(double)> sizeAt;  // bytes at a quality
    std::vector<double> qualities;              // the encodings made, in order
    std::size_t sent;
  };
  constexpr std::size_t kMiB = 1024 * 1024;
  const std::vector<double> all = {0.8, 0.64, 0.512, 0.4096, 0.32768, 0.262144, 0.2097152};
  const std::vector<Case> cases = {
      {"5 MB at 0.8: one encoding", [](double) { return 5 * kMiB; }, {0.8}, 5 * kMiB},
      {"exactly 12 MiB stops", [](double) { return 12 * kMiB; }, {0.8}, 12 * kMiB},
      {"under 12 MiB at the third",
       [](double q) { return q > 0.6 ? 20 * kMiB : 11 * kMiB; },
       {0.8, 0.64, 0.512},
       11 * kMiB},
      {"over 12 MiB at every quality: seven, the last is sent",
       [](double q) { return static_cast<std::size_t>(q * 100) * kMiB; }, all, 20 * kMiB},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> made;
    const auto data = uploadImageData(ShareImage::JpegEncoder([&](double q) {
      made.push_back(q);
      return std::optional(std::vector<std::uint8_t>(c.sizeAt(q), 0xff));
    }));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->size(), c.sent);
    ASSERT_EQ(made.size(), c.qualities.size());
    for (std::size_t i = 0; i < made.size(); ++i) EXPECT_NEAR(made[i], c.qualities[i], 1e-9);
  }
  // An encoding that gives nothing ends the loop with the one before (made again); nothing at
  // any quality is no data.
  std::vector<double> made;
  const auto fallback = uploadImageData(ShareImage::JpegEncoder([&](double q) {
    made.push_back(q);
    return q < 0.6 ? std::nullopt : std::optional(std::vector<std::uint8_t>(20 * kMiB, 1));
  }));
  ASSERT_TRUE(fallback);
  EXPECT_EQ(fallback->size(), 20 * kMiB);
  EXPECT_NEAR(made.back(), 0.64, 1e-9);
  EXPECT_FALSE(uploadImageData(
      ShareImage::JpegEncoder([](double) { return std::optional<std::vector<std::uint8_t>>(); })));
}

}  // namespace
}  // namespace share
