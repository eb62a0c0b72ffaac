#pragma once
// Pictures brought down to the size they are drawn at. A server sends a poster at 1080 x 1600
// for a box of a few hundred pixels; kept at full size it costs its whole pixel count for as
// long as it is shown. The coders give at most a reduced scale that is still at least a given
// size; this step makes the exact size of the box.
#include <cstdint>
#include <deque>
#include <span>
#include <utility>
#include <vector>

#include "platform/imagekit/bitmap.hpp"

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
class RowDownsampler {
 public:
  // Throws runtime::ArgumentError for a source side below 1.
  RowDownsampler(int sourceWidth, int sourceHeight, const PixelBox& box);

  // The result's size.
  int width() const noexcept { return out_.width(); }
  int height() const noexcept { return out_.height(); }
  // Whether the result is the source as it is.
  bool keepsSource() const noexcept { return keep_; }

  // The next source row: sourceWidth RGBA pixels (at least that many bytes). Rows past the
  // source's height are ignored.
  void addRow(std::span<const std::uint8_t> row);
  // The result once every row is in; given fewer rows, an output row shows the rows it got and
  // one none reached stays transparent.
  Bitmap finish() &&;

 private:
  struct Open {
    int outY;
    std::vector<std::uint64_t> sums;  // width() x 4: R*A, G*A, B*A, A
    std::uint64_t rows = 0;           // source rows added
  };
  void emit(Open& open);

  int sourceWidth_;
  int sourceHeight_;
  bool keep_ = false;
  Bitmap out_;
  std::vector<std::pair<int, int>> columns_;  // per output column: source columns [first, last)
  std::vector<std::pair<int, int>> rows_;     // per output row: source rows [first, last)
  std::deque<Open> open_;                     // output rows begun, lowest first
  int nextRow_ = 0;                           // the source row addRow takes next
  int nextOut_ = 0;                           // the first output row not yet begun
};

}  // namespace imagekit
