/*
 * Decodes GIF data with giflib, either whole into an Image or frame by frame for a player. Both
 * ways run Decoder, which walks the records, remembers what an extension says about the coming
 * frame, paints that frame over a canvas kept between frames, and stores a copy. open() has to
 * precede next(), and a mode decides whether frames accumulate, replace each other or are only
 * counted. GifFrameReader first scans the data to learn the frame count and then decodes on
 * demand, starting from the beginning whenever the animation wraps.
 */
#include "platform/imagekit/gif_coder.hpp"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "platform/imagekit/coder_support.hpp"
#include "platform/imagekit/frame_reader.hpp"

namespace imagekit {
namespace {

// The read position in the caller's bytes, which are not copied and must outlive it. giflib keeps
// a pointer to this object, so a Decoder must not be moved once open() has run.
struct Reader {
  ByteView data;
  std::size_t offset = 0;
  bool shortRead = false;
};

// giflib's read callback. Near the end it gives what is left and sets shortRead, by which fail()
// tells truncated data from malformed data.
int readGif(GifFileType* gif, GifByteType* out, int length) {
  auto* reader = static_cast<Reader*>(gif->UserData);
  if (length <= 0) return 0;
  const std::size_t wanted = static_cast<std::size_t>(length);
  const std::size_t count = std::min(wanted, reader->data.size() - reader->offset);
  if (count < wanted) reader->shortRead = true;
  if (count > 0) std::memcpy(out, reader->data.data() + reader->offset, count);
  reader->offset += count;
  return static_cast<int>(count);
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};

// The disposal field has three bits; values 4 to 7 match no test below and act like keep.
enum Disposal { keep = 0, doNotDispose = 1, restoreBackground = 2, restorePrevious = 3 };

// What a graphic control extension says about the next frame. The defaults serve frames without
// one; -1 can equal no colour index.
struct Control {
  int disposal = keep;
  int delayCentiseconds = 0;
  int transparent = -1;
};

// whole: every frame kept, the caps summed over the animation (decode). frames: one frame at a
// time, the caps bounding the canvas and each frame (a FrameReader). scan: no pixels at all,
// only the count of frames and their checks.
enum class Mode { whole, frames, scan };

// Result of reading up to the next frame.
enum class Step { frame, end, broken };

class Decoder {
 public:
  Decoder(ByteView data, const DecodeOptions& options, Mode mode)
      : reader_{data}, options_(options), cap_(detail::pixelCap(options)), mode_(mode) {}

  // Reads frames until the end record, a broken one, or the first frame if no more are wanted. A
  // break after at least one complete frame is not an error.
  Image run() {
    open();
    while (true) {
      const Step step = next();
      if (step == Step::end) break;
      if (step == Step::broken) {
        // What was complete before the data broke off or went wrong is kept.
        if (!frames_.empty()) break;
        fail();
      }
      if (options_.firstFrameOnly) break;
    }
    if (frames_.empty()) {
      throw ImageError(ImageError::Kind::malformed, "GIF data holds no image");
    }
    // After a stop at the first frame, only a loop count stored ahead of that frame is known.
    return Image(ImageFormat::gif, std::move(frames_), loopCount());
  }

  // Reads the header and checks the declared screen.
  void open() {
    int error = 0;
    // DGifOpen already reads the header and screen descriptor through readGif, so truncated data
    // can fail here.
    gif_.reset(DGifOpen(&reader_, readGif, &error));
    if (!gif_) fail(error);
    screenWidth_ = gif_->SWidth;
    screenHeight_ = gif_->SHeight;
    // A screen without a size is checked in readFrame(), once the first frame has supplied one.
    if (screenWidth_ > 0 && screenHeight_ > 0) {
      detail::checkPixels("GIF", screenWidth_, screenHeight_, 1, cap_);
      checkMemory(1);
    }
  }

  // Reads the records up to and including the next frame. Throws ImageError when a cap is
  // exceeded; a giflib failure answers broken (fail() then throws its error).
  Step next() {
    while (true) {
      GifRecordType type = UNDEFINED_RECORD_TYPE;
      if (DGifGetRecordType(gif_.get(), &type) != GIF_OK) {
        error_ = giflibError();
      } else if (type == TERMINATE_RECORD_TYPE) {
        return Step::end;
      } else if (type == EXTENSION_RECORD_TYPE) {
        // Extensions produce no frame; their effect stays in control_ and loopCount_ while the
        // loop goes on.
        if (readExtension()) continue;
        error_ = giflibError();
      } else if (type != IMAGE_DESC_RECORD_TYPE) {
        error_ = D_GIF_ERR_WRONG_RECORD;
      } else if (readFrame()) {
        return Step::frame;
      } else if (error_ == 0) {
        // readFrame() sets error_ for faults it finds itself; 0 means giflib failed and holds the
        // code.
        error_ = giflibError();
      }
      return Step::broken;
    }
  }

  // The frame the last next() made (frames mode).
  ImageFrame takeFrame() { return std::move(frames_.back()); }
  std::size_t framesRead() const { return framesRead_; }
  // Without a loop extension the animation plays once.
  int loopCount() const { return loopCount_.value_or(1); }
  int width() const { return screenWidth_; }
  int height() const { return screenHeight_; }

  [[noreturn]] void fail() const { fail(error_); }

 private:
  // giflib's code for its last failure; never 0, which would read as success.
  int giflibError() const { return gif_->Error != 0 ? gif_->Error : D_GIF_ERR_READ_FAILED; }

  [[noreturn]] void fail(int error) const {
    // A short read takes precedence over the error code, since giflib may report the missing bytes
    // as some other fault.
    if (reader_.shortRead || error == D_GIF_ERR_EOF_TOO_SOON) {
      throw ImageError(ImageError::Kind::truncated, "GIF data is truncated");
    }
    const char* text = GifErrorString(error);
    throw ImageError(ImageError::Kind::malformed,
                     std::string("GIF data is malformed: ") + (text ? text : "unknown error"));
  }

  // The canvas, a copy of it for a frame that restores the one before, and the frames kept.
  void checkMemory(std::uint64_t frames) const {
    // A scan allocates no canvas, so there is nothing to count.
    if (mode_ == Mode::scan) return;
    const std::uint64_t canvas = detail::product(static_cast<std::uint64_t>(screenWidth_),
                                                 static_cast<std::uint64_t>(screenHeight_), 4);
    // For a 100 x 100 canvas of 40000 bytes and 3 frames this asks for 5 x 40000 = 200000 bytes.
    detail::checkMemory("GIF", static_cast<std::uint64_t>(screenWidth_),
                        static_cast<std::uint64_t>(screenHeight_),
                        detail::product(canvas, frames + 2), options_);
  }

  bool readExtension() {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif_.get(), &code, &block) != GIF_OK) return false;
    bool first = true;
    bool netscape = false;
    while (block) {
      // Each sub-block starts with its length; the payload begins at block[1].
      const int length = block[0];
      if (code == GRAPHICS_EXT_FUNC_CODE && first && length >= 4) {
        // A flags byte of 0x09 gives (9 >> 2) & 7 = 2, restoreBackground, and its low bit makes
        // block[4] the transparent index. The delay comes low byte first: 0x2C, 0x01 is 300
        // centiseconds.
        control_.disposal = (block[1] >> 2) & 7;
        control_.delayCentiseconds = block[2] | (block[3] << 8);
        control_.transparent = (block[1] & 1) ? block[4] : -1;
      } else if (code == APPLICATION_EXT_FUNC_CODE && first && length == 11) {
        netscape = std::memcmp(block + 1, "NETSCAPE2.0", 11) == 0 ||
                   std::memcmp(block + 1, "ANIMEXTS1.0", 11) == 0;
      } else if (netscape && length >= 3 && block[1] == 1 && !loopCount_) {
        // Reached from the second sub-block on, as the first one carries the name that sets
        // netscape. The first count found stays, whatever later extensions say.
        loopCount_ = block[2] | (block[3] << 8);
      }
      first = false;
      // All sub-blocks must be consumed, or the next record type would be read from the middle of
      // this extension.
      if (DGifGetExtensionNext(gif_.get(), &block) != GIF_OK) return false;
    }
    return true;
  }

  // Reads one image record: descriptor, limits, colour table, pixels, then disposal. On false,
  // error_ holds the reason or is still 0 when giflib has it. Exceeded limits throw instead,
  // before the canvas is allocated.
  bool readFrame() {
    if (DGifGetImageDesc(gif_.get()) != GIF_OK) return false;
    const GifImageDesc& desc = gif_->Image;
    if (desc.Width <= 0 || desc.Height <= 0) {
      error_ = D_GIF_ERR_IMAGE_DEFECT;
      return false;
    }
    if (framesRead_ == 0) {
      // A screen of no size takes the first frame's extent.
      if (screenWidth_ <= 0 || screenHeight_ <= 0) {
        // A first frame 90 wide at left 10 gives a canvas 100 wide.
        screenWidth_ = desc.Left + desc.Width;
        screenHeight_ = desc.Top + desc.Height;
      }
      detail::checkPixels("GIF", screenWidth_, screenHeight_, 1, cap_);
      checkMemory(1);
    }
    // Every decoded pixel costs time even when it falls outside the canvas.
    const std::uint64_t area = std::uint64_t(desc.Width) * std::uint64_t(desc.Height);
    const std::uint64_t frameCount = framesRead_ + 1;
    detail::checkFrames("GIF", frameCount, options_);
    if (mode_ == Mode::whole) {
      // Areas add up over the animation: with a cap of 1000, two frames of 600 pixels are refused
      // at the second.
      decodedPixels_ += area;
      detail::checkPixels("GIF", screenWidth_, screenHeight_, frameCount, cap_);
      checkMemory(frameCount);
    } else {
      // In the other modes each frame is measured alone.
      decodedPixels_ = area;
    }
    if (decodedPixels_ > cap_) {
      throw ImageError(ImageError::Kind::tooLarge,
                       "GIF frames hold more than the pixel cap of " + std::to_string(cap_));
    }
    // A frame's own colour table takes precedence over the global one.
    const ColorMapObject* colours = desc.ColorMap ? desc.ColorMap : gif_->SColorMap;
    if (!colours) {
      error_ = D_GIF_ERR_NO_COLOR_MAP;
      return false;
    }
    if (mode_ == Mode::scan) {
      // The compressed blocks are read past without decoding them.
      int codeSize = 0;
      GifByteType* block = nullptr;
      if (DGifGetCode(gif_.get(), &codeSize, &block) != GIF_OK) return false;
      while (block) {
        if (DGifGetCodeNext(gif_.get(), &block) != GIF_OK) return false;
      }
      ++framesRead_;
      // A control extension holds for one frame only, so the next must not inherit it.
      control_ = Control{};
      return true;
    }
    // Created transparent with the first frame and kept afterwards, as later frames paint only
    // what they change.
    if (!canvas_) canvas_.emplace(screenWidth_, screenHeight_);

    std::optional<Bitmap> previous;
    // The copy has to be taken before painting; dispose() puts it back afterwards.
    if (control_.disposal == restorePrevious) previous = *canvas_;

    line_.resize(static_cast<std::size_t>(desc.Width));
    // Interlaced rows arrive in four passes. For a height of 10 they are 0, 8, then 4, then 2, 6,
    // then 1, 3, 5, 7, 9.
    static constexpr std::array<int, 4> passStart{0, 4, 2, 1};
    static constexpr std::array<int, 4> passStep{8, 8, 4, 2};
    const int passes = desc.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
      const int start = desc.Interlace ? passStart[pass] : 0;
      const int step = desc.Interlace ? passStep[pass] : 1;
      for (int row = start; row < desc.Height; row += step) {
        // A failure here leaves the canvas partly painted, but the frame is not stored, and the
        // callers do not continue with this decoder.
        if (DGifGetLine(gif_.get(), line_.data(), desc.Width) != GIF_OK) return false;
        paintLine(desc, *colours, row);
      }
    }

    // Only the latest frame is held in this mode.
    if (mode_ == Mode::frames) frames_.clear();
    // The copy and its duration are taken before disposal and the reset of control_: disposal
    // shapes what the next frame is painted on, not this one.
    frames_.push_back({*canvas_, frameDuration()});
    ++framesRead_;
    dispose(desc, previous);
    control_ = Control{};
    return true;
  }

  void paintLine(const GifImageDesc& desc, const ColorMapObject& colours, int row) {
    // A frame may reach past the canvas. Its rows are still read, to keep giflib's position right,
    // but only the part inside is painted.
    const long y = long{desc.Top} + row;
    if (y < 0 || y >= screenHeight_) return;
    auto target = canvas_->row(static_cast<int>(y));
    for (int i = 0; i < desc.Width; ++i) {
      const long x = long{desc.Left} + i;
      if (x < 0 || x >= screenWidth_) continue;
      const int index = line_[static_cast<std::size_t>(i)];
      // Skipped pixels keep what the canvas showed; an index beyond the colour table is treated
      // like a transparent one.
      if (index == control_.transparent || index >= colours.ColorCount) continue;
      const GifColorType& colour = colours.Colors[index];
      std::uint8_t* pixel = target.data() + static_cast<std::size_t>(x) * 4;
      pixel[0] = colour.Red;
      pixel[1] = colour.Green;
      pixel[2] = colour.Blue;
      pixel[3] = 255;
    }
  }

  void dispose(const GifImageDesc& desc, std::optional<Bitmap>& previous) {
    if (control_.disposal == restorePrevious && previous) {
      *canvas_ = std::move(*previous);
    } else if (control_.disposal == restoreBackground) {
      // Browsers clear to transparent rather than to the background colour.
      const long top = std::max<long>(desc.Top, 0);
      const long bottom = std::min<long>(long{desc.Top} + desc.Height, screenHeight_);
      const long left = std::max<long>(desc.Left, 0);
      const long right = std::min<long>(long{desc.Left} + desc.Width, screenWidth_);
      // Clears the frame's rectangle cut to the canvas: left 90 and width 20 on a canvas 100 wide
      // clear columns 90 to 99. The left < right test covers a frame wholly beside the canvas,
      // whose range would be reversed.
      for (long y = top; y < bottom && left < right; ++y) {
        auto target = canvas_->row(static_cast<int>(y));
        std::fill(target.begin() + left * 4, target.begin() + right * 4, 0);
      }
    }
  }

  std::chrono::microseconds frameDuration() const {
    // Delays of 0 and 1 become 10 centiseconds, or 100 ms; a delay of 5 stays 50000 microseconds.
    const int centiseconds = control_.delayCentiseconds <= 1 ? 10 : control_.delayCentiseconds;
    return std::chrono::microseconds{std::int64_t{centiseconds} * 10000};
  }

  Reader reader_;
  DecodeOptions options_;
  std::uint64_t cap_;
  Mode mode_;
  // Counted apart from frames_, which stays empty in a scan and holds a single frame in frames
  // mode.
  std::size_t framesRead_ = 0;
  // Declared after reader_ so that it is closed before the reader it points to is destroyed.
  std::unique_ptr<GifFileType, GifCloser> gif_;
  int screenWidth_ = 0;
  int screenHeight_ = 0;
  std::optional<Bitmap> canvas_;
  std::vector<GifPixelType> line_;
  std::vector<ImageFrame> frames_;
  Control control_;
  std::optional<int> loopCount_;
  // The running sum in whole mode, otherwise the area of the current frame.
  std::uint64_t decodedPixels_ = 0;
  int error_ = 0;
};

}  // namespace

bool GifCoder::canDecode(ByteView data) const { return detectFormat(data) == ImageFormat::gif; }

Image GifCoder::decode(ByteView data, const DecodeOptions& options) const {
  return Decoder(data, options, Mode::whole).run();
}

namespace {

// Plays an animation from shared data. The constructor's scan supplies the count and size; the
// decoder is created at the first nextFrame().
class GifFrameReader final : public FrameReader {
 public:
  GifFrameReader(std::shared_ptr<const std::vector<std::uint8_t>> data, DecodeOptions options)
      : data_(std::move(data)), options_(options) {
    // One pass over the blocks without decoding them: the frame count and every cap are known
    // before the first pixel is made.
    Decoder scan(*data_, options_, Mode::scan);
    scan.open();
    while (true) {
      const Step step = scan.next();
      if (step == Step::end) break;
      if (step == Step::broken) {
        // Whole frames ahead of a damaged tail are enough, as in Decoder::run().
        if (scan.framesRead() > 0) break;
        scan.fail();
      }
      if (options_.firstFrameOnly) break;
    }
    if (scan.framesRead() == 0) {
      throw ImageError(ImageError::Kind::malformed, "GIF data holds no image");
    }
    frameCount_ = scan.framesRead();
    loopCount_ = scan.loopCount();
    width_ = scan.width();
    height_ = scan.height();
  }

  ImageFormat format() const override { return ImageFormat::gif; }
  int width() const override { return width_; }
  int height() const override { return height_; }
  std::size_t frameCount() const override { return frameCount_; }
  int loopCount() const override { return loopCount_; }

  ImageFrame nextFrame() override {
    // Wrapping needs a new decoder, because frames are composed over those before them and giflib
    // reads forward only. With firstFrameOnly the count is 1, so each call decodes the first frame
    // anew.
    if (!decoder_ || next_ >= frameCount_) restart();
    if (decoder_->next() == Step::frame) {
      ++next_;
      return decoder_->takeFrame();
    }
    // The blocks were whole but the pixels in them are not: what came before stays the
    // animation.
    if (next_ == 0) decoder_->fail();
    // If the scan counted 5 frames and the one at index 3 breaks, the count drops to 3 and this
    // call returns the first frame again.
    frameCount_ = next_;
    restart();
    if (decoder_->next() != Step::frame) decoder_->fail();
    ++next_;
    return decoder_->takeFrame();
  }

 private:
  void restart() {
    // Releases the old canvas before the new decoder takes memory for its own.
    decoder_.reset();
    decoder_ = std::make_unique<Decoder>(*data_, options_, Mode::frames);
    decoder_->open();
    next_ = 0;
  }

  // Shared so that the bytes outlive decoder_, which only views them.
  std::shared_ptr<const std::vector<std::uint8_t>> data_;
  DecodeOptions options_;
  std::unique_ptr<Decoder> decoder_;
  std::size_t next_ = 0;
  std::size_t frameCount_ = 0;
  int loopCount_ = 1;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace

std::unique_ptr<FrameReader> GifCoder::readFrames(
    std::shared_ptr<const std::vector<std::uint8_t>> data, const DecodeOptions& options) const {
  // Checked here because the reader's constructor dereferences the pointer at once.
  if (!data) throw runtime::ArgumentError("no image data");
  return std::make_unique<GifFrameReader>(std::move(data), options);
}

}  // namespace imagekit
