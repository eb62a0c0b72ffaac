#pragma once
// Pictures brought down to the size they are drawn at. A server sends a poster at 1080 x 1600
// for a box of a few hundred pixels; kept at full size it costs its whole pixel count for as
// long as it is shown. The coders give at most a reduced scale that is still at least a given
// size; this step makes the exact size of the box.
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "platform/imagekit/bitmap.hpp"
#include "platform/imagekit/image_orientation.hpp"

namespace imagekit {

// How a picture is drawn into its box.
enum class BoxFit {
  fit,      // whole, its aspect kept, inside the box
  fill,     // its aspect kept, covering the box, cut at the edges (centred)
  stretch,  // made the box's shape
};

// A box in pixels; sides below 1 count as 1.
struct PixelBox {
  int width = 1;
  int height = 1;
  BoxFit fit = BoxFit::fill;
};

// The longest side a coder's reduced-scale decode may bring the picture to and still give this
// step enough pixels: the box's longer side for fit; twice it for fill and stretch, which covers
// pictures up to twice as long one way as the other (longer ones are decoded a little small).
std::uint32_t decodeSizeHintFor(const PixelBox& box);

// The pixels that draw the same in the box, never more than the box needs: fit scales down to
// the size that fits; fill scales down to cover the box and keeps the centred part the box
// shows (a picture smaller than the box is only cut to the box's shape); stretch scales each
// side down to the box's. Nothing is scaled up. Each new pixel is the average of the source
// pixels it covers, weighted by their alpha. A source already small enough comes back as it is
// (moved, not copied).
Bitmap downsampledToBox(Bitmap source, const PixelBox& box);

// downsampledToBox for a picture that arrives a row at a time, top to bottom (a coder reading
// its rows): the same pixels, while holding only the output and the sums of the output rows
// still open, never the source. A source already small enough is copied through unchanged.
//
// The rows may come as they are stored, with the orientation that turns them upright (a camera
// photo's tag): the box then applies to the upright picture, and the result is
// downsampledToBox(applyOrientation(source, orientation), box), pixel for pixel, while the
// rows are summed as they come and only the small result is turned.
//
// Given an output, the result's rows are handed to it as they are done instead of being kept:
// top to bottom as stored (not turned; with width() and height() swapped for a quarter turn),
// so that an encoder can write a picture of the box's size holding none of it.
class RowDownsampler {
 public:
  using Output = std::function<void(std::span<const std::uint8_t> row)>;

  // Throws runtime::ArgumentError for a source side below 1.
  RowDownsampler(int sourceWidth, int sourceHeight, const PixelBox& box,
                 ImageOrientation orientation = ImageOrientation::up, Output output = {});

  // The result's size, upright.
  int width() const noexcept { return turns_ ? storedHeight_ : storedWidth_; }
  int height() const noexcept { return turns_ ? storedWidth_ : storedHeight_; }
  // The size of the rows handed to an output (as stored).
  int storedWidth() const noexcept { return storedWidth_; }
  int storedHeight() const noexcept { return storedHeight_; }
  // Whether the result is the source as it is.
  bool keepsSource() const noexcept { return keep_; }

  // The result's size, upright, for a source of these sides (none below 1).
  static std::pair<int, int> resultSize(int sourceWidth, int sourceHeight, const PixelBox& box,
                                        ImageOrientation orientation);
  // The memory a downsampler of these sides takes at most: the result (unless it goes to an
  // output), and a turned copy of it, and the sums of its open rows.
  static std::uint64_t memoryFor(int sourceWidth, int sourceHeight, const PixelBox& box,
                                 ImageOrientation orientation, bool toOutput);

  // The next source row: sourceWidth RGBA pixels (at least that many bytes). Rows past the
  // source's height are ignored.
  void addRow(std::span<const std::uint8_t> row);
  // The result once every row is in; given fewer rows, an output row shows the rows it got and
  // one none reached stays transparent. With an output, the rows not yet handed over go to it
  // and the bitmap returned is a 1 x 1 placeholder.
  Bitmap finish() &&;

 private:
  struct Open {
    int outY;
    std::vector<std::uint64_t> sums;  // storedWidth() x 4: R*A, G*A, B*A, A
    std::uint64_t rows = 0;           // source rows added
  };
  void emit(Open& open);
  std::span<std::uint8_t> outputRow(int y);

  int sourceWidth_;
  int sourceHeight_;
  ImageOrientation orientation_;
  bool turns_ = false;  // a quarter turn: the result's sides are the stored ones swapped
  bool keep_ = false;
  int storedWidth_ = 1;
  int storedHeight_ = 1;
  Output output_;
  Bitmap out_;                                // stored orientation; 1 x 1 with an output
  std::vector<std::uint8_t> row_;             // the row being handed to the output
  std::vector<std::pair<int, int>> columns_;  // per output column: source columns [first, last)
  std::vector<std::pair<int, int>> rows_;     // per output row: source rows [first, last)
  std::deque<Open> open_;                     // output rows begun, lowest first
  int nextRow_ = 0;                           // the source row addRow takes next
  int nextOut_ = 0;                           // the first output row not yet begun
  int emitted_ = 0;                           // output rows handed over (with an output)
};

}  // namespace imagekit
