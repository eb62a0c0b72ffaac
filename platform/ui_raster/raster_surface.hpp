#pragma once
// An in-memory picture to paint on at a device pixel ratio, read back pixel by pixel and save as
// PNG. The canvas works in logical pixels; the surface has ceil(size × ratio) device pixels.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/errors.hpp"
#include "platform/ui/painting/canvas.hpp"

namespace ui {

class CairoCanvas;
class FrameCompositor;

// Writing a picture failed (the file could not be created or written).
class RasterIoError final : public runtime::Error {
 public:
  using Error::Error;
  std::string typeName() const override { return "FileSystemException"; }
  std::string toString() const override { return "FileSystemException: " + message(); }
};

class RasterSurface {
 public:
  // Largest side and pixel count a surface may have.
  static constexpr int kMaxSide = 16384;
  static constexpr std::int64_t kMaxPixels = 64LL * 1024 * 1024;

  // A transparent surface. Throws ArgumentError when a size or the ratio is not a positive finite
  // number or the picture would exceed the caps. Without heldBackPixels its canvas leaves every
  // pixel to cairo (what the canvas's own pixel work must match).
  RasterSurface(double width, double height, double devicePixelRatio = 1.0,
                bool heldBackPixels = true);
  ~RasterSurface();
  RasterSurface(const RasterSurface&) = delete;
  RasterSurface& operator=(const RasterSurface&) = delete;

  // The canvas to paint with, in logical pixels.
  Canvas& canvas();
  Size logicalSize() const { return logicalSize_; }
  double devicePixelRatio() const { return ratio_; }
  int pixelWidth() const { return pixelWidth_; }
  int pixelHeight() const { return pixelHeight_; }

  // Device pixel as 0xAARRGGBB, not premultiplied; throws RangeError outside the surface.
  // Reading closes no layer: what an open saveLayer holds has not reached the pixels yet.
  std::uint32_t pixelAt(int x, int y) const;
  // The device pixel under a logical point.
  std::uint32_t pixelAtLogical(Offset logical) const;
  // All pixels as a bitmap (RGBA, not premultiplied).
  std::shared_ptr<const Bitmap> toBitmap() const;
  // The picture as PNG bytes, and written to a file (throws RasterIoError on failure).
  std::vector<std::uint8_t> encodePng() const;
  void writePng(const std::string& path) const;

 private:
  friend class FrameCompositor;
  // Moves the pixels of the box at (x, y) of width × height `dy` rows down (up when negative)
  // and leaves every other pixel as it is, by starting the picture further on in memory that
  // wraps around: only the pixels outside the box are copied. The box and where it moves from
  // lie on the surface. Of each run of a row outside the box (the row, its first and end
  // column), `kept` appends to `pieces` the runs that are read again, as (row, first column,
  // end column), in order; what it leaves out is painted whole before anything reads it and is
  // not copied: it holds anything. False, with nothing done, where the memory cannot be had.
  using Runs = std::vector<std::array<int, 3>>;
  bool moveByStart(int x, int y, int width, int height, int dy,
                   const std::function<void(int row, int x0, int x1, Runs& pieces)>& kept);

  struct Impl;
  std::unique_ptr<Impl> impl_;
  Size logicalSize_;
  double ratio_;
  int pixelWidth_;
  int pixelHeight_;
};

// Paints one picture of the given logical size at the ratio and writes it as PNG.
void renderToPng(double width, double height, double devicePixelRatio,
                 const std::function<void(Canvas&)>& paint, const std::string& path);

}  // namespace ui
