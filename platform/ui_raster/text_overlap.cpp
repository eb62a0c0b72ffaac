#include "platform/ui_raster/text_overlap.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

#include "platform/ui/foundation/debug_checks.hpp"
#include "platform/ui/painting/bitmap.hpp"
#include "platform/ui/painting/gradient.hpp"
#include "platform/ui/painting/recording_canvas.hpp"
#include "platform/ui/text/paragraph.hpp"
#include "platform/ui_raster/frame_checks.hpp"
#include "platform/ui_raster/raster_surface.hpp"

namespace ui {

namespace {

// Ink is judged at one pixel per logical pixel: enough to tell glyphs that cross from glyphs
// that merely come close, and cheap enough for every settled screen.
constexpr double kInkRatio = 1.0;
// What one text adds to the red of a pixel its ink fully covers. The replay starts from black
// and adds, so a pixel's red counts the texts whose ink shows there.
constexpr int kUnit = 64;
// Red from which the ink of two texts shows in a pixel. Coverage adds up: when two inks cover
// more than the whole pixel between them, they share a quarter of it at least, which glyph edges
// that only come close never do.
constexpr int kOverlapLevel = kUnit * 5 / 4;
// Fewer such pixels than this is where two glyphs' corners meet, not texts over each other.
constexpr std::size_t kMinimumPixels = 3;
// From this opacity on, what is drawn over a text hides it.
constexpr double kHidingOpacity = 0.95;
// Texts fainter than this are not there to be read.
constexpr double kVisibleOpacity = 0.05;
// How far glyphs may reach past their line boxes (accents, italics).
constexpr double kInkMargin = 2;
// Pairs looked at one by one per frame: a screen of more is wrong all over and says so anyway.
constexpr std::size_t kMaxPairs = 32;

// A painted text: where it may have ink, in device pixels, and how strongly it paints.
struct PaintedText {
  std::string text;
  Rect box;
  // As it reaches the screen, with its layers' opacity: the faintest of its runs.
  double opacity = 0;
  // The faintest of its runs' own colours: its ink is scaled up by the inverse, so that a faint
  // text counts as much as a strong one.
  double runOpacity = 0;
  bool visible() const { return opacity >= kVisibleOpacity && !box.isEmpty(); }
};

std::vector<PaintedText> paintedTexts(const std::vector<const RecordingCanvas::Command*>& draws) {
  std::vector<PaintedText> out;
  for (const RecordingCanvas::Command* c : draws) {
    if (c->op != RecordingCanvas::Op::drawParagraph || !c->paragraph) continue;
    PaintedText t;
    std::optional<Rect> box;
    double opacity = 1;
    bool any = false;
    for (const auto& run : c->paragraph->paintedRuns()) {
      if (run.isBlank()) continue;
      const Rect r = c->ctm.transformRect(run.rect.shift(c->p1));
      box = box ? box->expandToInclude(r) : r;
      opacity = std::min(opacity, run.style.color.value_or(Color(0xFF000000)).opacity());
      t.text += run.text;
      any = true;
    }
    if (any && box) {
      t.box = box->inflate(kInkMargin);
      if (c->clipBounds) t.box = t.box.intersect(*c->clipBounds);
      t.runOpacity = opacity;
      t.opacity = opacity * c->opacity;
    }
    out.push_back(std::move(t));
  }
  return out;
}

// Sends a frame on to a raster canvas as ink counts: what hides the texts under it is drawn
// black, every text adds its ink to the red channel, and layers are flattened (a text at reduced
// opacity still counts whole).
class InkCanvas final : public Canvas {
 public:
  // Only the texts whose indexes `only` names are drawn, when it is given.
  InkCanvas(Canvas& target, const std::vector<PaintedText>& texts,
            std::optional<std::pair<std::size_t, std::size_t>> only = std::nullopt)
      : t_(target), texts_(texts), only_(only) {}

  void save() override {
    t_.save();
    opacity_.push_back(opacity());
  }
  void saveLayer(const std::optional<Rect>& bounds, const Paint& paint) override {
    t_.save();
    if (bounds) t_.clipRect(*bounds, ClipOp::intersect, false);
    opacity_.push_back(opacity() * paint.color.opacity());
  }
  void restore() override {
    t_.restore();
    if (!opacity_.empty()) opacity_.pop_back();
  }
  int getSaveCount() const override { return t_.getSaveCount(); }
  void translate(double dx, double dy) override { t_.translate(dx, dy); }
  void scale(double sx, double sy) override { t_.scale(sx, sy); }
  void rotate(double radians) override { t_.rotate(radians); }
  void transform(const Matrix4& matrix) override { t_.transform(matrix); }
  void clipRect(const Rect& rect, ClipOp op, bool antiAlias) override {
    t_.clipRect(rect, op, antiAlias);
  }
  void clipRRect(const RRect& rrect, bool antiAlias) override { t_.clipRRect(rrect, antiAlias); }
  void clipPath(const Path& path, bool antiAlias) override { t_.clipPath(path, antiAlias); }
  std::optional<Rect> localClipBounds() const override { return t_.localClipBounds(); }

  void drawColor(Color color, BlendMode mode) override {
    if ((mode == BlendMode::src || mode == BlendMode::srcOver) &&
        opacity() * color.opacity() >= kHidingOpacity)
      t_.drawColor(Color(0xFF000000), BlendMode::srcOver);
  }
  void drawRect(const Rect& rect, const Paint& paint) override {
    if (hides(paint)) t_.drawRect(rect, black(paint));
  }
  void drawRRect(const RRect& rrect, const Paint& paint) override {
    if (hides(paint)) t_.drawRRect(rrect, black(paint));
  }
  void drawDRRect(const RRect& outer, const RRect& inner, const Paint& paint) override {
    if (hides(paint)) t_.drawDRRect(outer, inner, black(paint));
  }
  void drawOval(const Rect& rect, const Paint& paint) override {
    if (hides(paint)) t_.drawOval(rect, black(paint));
  }
  void drawCircle(Offset center, double radius, const Paint& paint) override {
    if (hides(paint)) t_.drawCircle(center, radius, black(paint));
  }
  void drawLine(Offset p1, Offset p2, const Paint& paint) override {
    if (hides(paint)) t_.drawLine(p1, p2, black(paint));
  }
  void drawArc(const Rect& rect, double startAngle, double sweepAngle, bool useCenter,
               const Paint& paint) override {
    if (hides(paint)) t_.drawArc(rect, startAngle, sweepAngle, useCenter, black(paint));
  }
  void drawPath(const Path& path, const Paint& paint) override {
    if (hides(paint)) t_.drawPath(path, black(paint));
  }
  // A shadow is soft: texts show through it.
  void drawShadow(const Path&, Color, double, bool) override {}
  void drawImageRect(const std::shared_ptr<const Bitmap>& image, const Rect& src, const Rect& dst,
                     const Paint& paint) override {
    if (opacity() * paint.color.opacity() < kHidingOpacity) return;
    // Black wherever the picture is opaque.
    Paint ink;
    ink.colorFilter = ColorFilter{Color(0xFF000000), BlendMode::srcIn};
    ink.filterQuality = FilterQuality::none;
    t_.drawImageRect(image, src, dst, ink);
  }
  void drawParagraph(const std::shared_ptr<const Paragraph>& paragraph, Offset offset) override {
    const std::size_t index = next_++;
    if (!paragraph || index >= texts_.size() || !texts_[index].visible()) return;
    if (only_ && index != only_->first && index != only_->second) return;
    // The text's ink in one colour, added to what lies under it.
    const int alpha =
        static_cast<int>(std::lround(std::min(255.0, kUnit / texts_[index].runOpacity)));
    Paint layer;
    layer.blendMode = BlendMode::plus;
    layer.colorFilter = ColorFilter{Color::fromARGB(alpha, 255, 0, 0), BlendMode::srcIn};
    std::optional<Rect> bounds;
    for (const auto& run : paragraph->paintedRuns()) {
      const Rect r = run.rect.shift(offset).inflate(kInkMargin);
      bounds = bounds ? bounds->expandToInclude(r) : r;
    }
    if (!bounds) return;
    t_.saveLayer(bounds, layer);
    t_.drawParagraph(paragraph, offset);
    t_.restore();
  }

 private:
  double opacity() const { return opacity_.empty() ? 1.0 : opacity_.back(); }
  bool hides(const Paint& paint) const {
    if (paint.maskBlurSigma != 0 ||
        !(paint.blendMode == BlendMode::srcOver || paint.blendMode == BlendMode::src))
      return false;
    double alpha = paint.color.opacity();
    if (paint.shader && paint.shader->gradient) {
      alpha = 1;
      for (const Color& c : paint.shader->gradient->colors) alpha = std::min(alpha, c.opacity());
    }
    return opacity() * alpha >= kHidingOpacity;
  }
  static Paint black(const Paint& paint) {
    Paint p;
    p.style = paint.style;
    p.strokeWidth = paint.strokeWidth;
    p.strokeCap = paint.strokeCap;
    p.strokeJoin = paint.strokeJoin;
    p.isAntiAlias = paint.isAntiAlias;
    return p;
  }

  Canvas& t_;
  const std::vector<PaintedText>& texts_;
  std::optional<std::pair<std::size_t, std::size_t>> only_;
  std::vector<double> opacity_;
  std::size_t next_ = 0;
};

// The ink counts of a frame over the given logical box of the view.
std::shared_ptr<const Bitmap> inkCounts(
    const RecordingCanvas& frame, const std::vector<PaintedText>& texts, const Rect& box,
    std::optional<std::pair<std::size_t, std::size_t>> only = std::nullopt) {
  RasterSurface surface(box.width(), box.height(), kInkRatio);
  Canvas& canvas = surface.canvas();
  canvas.drawColor(Color(0xFF000000), BlendMode::src);
  canvas.save();
  canvas.translate(-box.left, -box.top);
  InkCanvas ink(canvas, texts, only);
  frame.replay(ink);
  while (canvas.getSaveCount() > 0) canvas.restore();
  return surface.toBitmap();
}

bool inked(const std::vector<std::uint8_t>& rgba, std::size_t pixel) {
  return rgba[pixel * 4] >= kOverlapLevel;
}

// Counts of inked pixels over rectangles, in constant time each.
class InkTable {
 public:
  explicit InkTable(const Bitmap& counts)
      : width_(counts.width()),
        height_(counts.height()),
        sums_(static_cast<std::size_t>(width_ + 1) * static_cast<std::size_t>(height_ + 1), 0) {
    const auto& rgba = counts.pixels();
    for (int y = 0; y < height_; ++y) {
      std::uint32_t row = 0;
      for (int x = 0; x < width_; ++x) {
        row += inked(rgba, static_cast<std::size_t>(y) * width_ + x) ? 1 : 0;
        at(x + 1, y + 1) = at(x + 1, y) + row;
      }
    }
  }
  std::size_t count(const Rect& r) const {
    const int x0 = std::clamp(static_cast<int>(std::floor(r.left)), 0, width_);
    const int y0 = std::clamp(static_cast<int>(std::floor(r.top)), 0, height_);
    const int x1 = std::clamp(static_cast<int>(std::ceil(r.right)), x0, width_);
    const int y1 = std::clamp(static_cast<int>(std::ceil(r.bottom)), y0, height_);
    return sums_[index(x1, y1)] + sums_[index(x0, y0)] - sums_[index(x0, y1)] -
           sums_[index(x1, y0)];
  }

 private:
  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_ + 1) +
           static_cast<std::size_t>(x);
  }
  std::uint32_t& at(int x, int y) { return sums_[index(x, y)]; }
  int width_;
  int height_;
  std::vector<std::uint32_t> sums_;
};

std::size_t inkedPixels(const Bitmap& counts) {
  const auto& rgba = counts.pixels();
  std::size_t n = 0;
  for (std::size_t i = 0; i < rgba.size(); i += 4) n += rgba[i] >= kOverlapLevel ? 1 : 0;
  return n;
}

// The pixel box of `r`, within the view.
Rect pixelBox(const Rect& r, Size view) {
  return Rect::fromLTRB(std::max(0.0, std::floor(r.left)), std::max(0.0, std::floor(r.top)),
                        std::min(std::ceil(view.width), std::ceil(r.right)),
                        std::min(std::ceil(view.height), std::ceil(r.bottom)));
}

}  // namespace

std::string OverlappingTexts::description() const {
  return "Two texts are painted over each other: \"" + debugTextExcerpt(second) + "\" lies on \"" +
         debugTextExcerpt(first) + "\" (" + std::to_string(pixels) +
         " pixels of both show together).";
}

std::string OverlappingTexts::where() const {
  char at[64];
  std::snprintf(at, sizeof at, " at (%.1f, %.1f)", rect.left, rect.top);
  return "texts \"" + debugTextExcerpt(first) + "\" and \"" + debugTextExcerpt(second) + "\"" + at;
}

std::vector<OverlappingTexts> findOverlappingTexts(const RecordingCanvas& frame, Size viewSize) {
  std::vector<OverlappingTexts> found;
  if (!(viewSize.width >= 1 && viewSize.height >= 1)) return found;
  const auto draws = frame.drawCommands();
  const std::vector<PaintedText> texts = paintedTexts(draws);
  std::size_t visible = 0;
  for (const auto& t : texts) visible += t.visible() ? 1 : 0;
  if (visible < 2) return found;

  // One replay of the whole view finds where inks meet at all; usually nowhere.
  const Rect view = Rect::fromLTWH(0, 0, viewSize.width, viewSize.height);
  const auto counts = inkCounts(frame, texts, view);
  if (inkedPixels(*counts) < kMinimumPixels) return found;
  const InkTable table(*counts);
  // Each pair whose boxes hold such pixels is replayed alone over its common box: a third text
  // there must not make it look as if these two met.
  std::size_t looked = 0;
  for (std::size_t i = 0; i < texts.size() && looked < kMaxPairs; ++i) {
    if (!texts[i].visible()) continue;
    for (std::size_t j = i + 1; j < texts.size() && looked < kMaxPairs; ++j) {
      if (!texts[j].visible()) continue;
      const Rect common = pixelBox(texts[i].box.intersect(texts[j].box), viewSize);
      if (common.isEmpty() || table.count(common) < kMinimumPixels) continue;
      ++looked;
      const auto counts = inkCounts(frame, texts, common, std::make_pair(i, j));
      const auto& rgba = counts->pixels();
      std::size_t pixels = 0;
      std::optional<Rect> where;
      for (int y = 0; y < counts->height(); ++y) {
        for (int x = 0; x < counts->width(); ++x) {
          if (!inked(rgba, static_cast<std::size_t>(y) * counts->width() + x)) continue;
          ++pixels;
          const Rect p = Rect::fromLTWH(common.left + x / kInkRatio, common.top + y / kInkRatio,
                                        1 / kInkRatio, 1 / kInkRatio);
          where = where ? where->expandToInclude(p) : p;
        }
      }
      if (pixels < kMinimumPixels || !where) continue;
      found.push_back({texts[i].text, texts[j].text, pixels, *where});
    }
  }
  return found;
}

namespace {
std::vector<OverlappingTexts> overlapsIn(const RecordingCanvas& frame, Size viewSize) {
  return findOverlappingTexts(frame, viewSize);
}
}  // namespace

std::vector<OverlappingTexts> findOverlappingTexts(WidgetsBinding& binding) {
  return raster::findInLastFrame(binding, overlapsIn);
}

std::size_t checkTextOverlap(WidgetsBinding& binding) {
  return raster::reportInLastFrame(binding, ScreenProblemKind::overlappingText, overlapsIn);
}

}  // namespace ui
