/*
 * Replays a recorded frame twice offscreen: once without its texts, to see what lies under them,
 * and once with each text run as a flat box in a colour made from its number, to see which of its
 * pixels stay on top. findIllegibleTexts then walks the paragraph commands, finds each run's
 * pixels by that colour, averages the background there and measures the contrast of the blended
 * text colour against it. The replay and the walk number the runs separately, so both must count
 * every painted run of every non-null paragraph in the same order.
 */
#include "platform/ui_raster/legibility.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "platform/ui/foundation/debug_checks.hpp"
#include "platform/ui/painting/bitmap.hpp"
#include "platform/ui/painting/recording_canvas.hpp"
#include "platform/ui/text/paragraph.hpp"
#include "platform/ui_raster/frame_checks.hpp"
#include "platform/ui_raster/raster_surface.hpp"

namespace ui {

namespace {

// The check judges colours, not glyph edges: one pixel per logical pixel is enough and keeps it
// cheap enough for every screenshot.
constexpr double kCheckRatio = 1.0;
// Alpha from which a background pixel counts as opaque.
constexpr int kOpaqueAlpha = 250;

// What the replays make of the frame: the background leaves the texts out; the map draws each
// text run as a box of its own colour, on top of everything drawn before it, so that the pixels
// left in that colour are the run's visible part.
enum class Pass { background, runMap };

// Run 0 gives 0xFF9E3779 and run 1 gives 0xFF3C6EF2, the doubled product cut to 24 bits. Adding 1
// keeps run 0 from being black. Numbers stay distinct for the first 2^24 - 1 runs, and the full
// alpha is what the pixel test in findIllegibleTexts expects.
std::uint32_t runMapColor(std::size_t run) {
  // An odd multiplier maps distinct run numbers to distinct 24-bit colours, spread so that they
  // hardly meet the colours of a page.
  const std::uint32_t rgb = static_cast<std::uint32_t>((run + 1) * 0x9E3779u) & 0xFFFFFFu;
  return 0xFF000000u | rgb;
}

// Sends a frame on to a raster canvas, with the texts left out or replaced by run boxes.
class CheckCanvas final : public Canvas {
 public:
  CheckCanvas(Canvas& target, Pass pass) : t_(target), pass_(pass) {}

  void save() override { t_.save(); }
  void saveLayer(const std::optional<Rect>& bounds, const Paint& paint) override {
    // In the map, layers are opaque and unfiltered: a text at reduced opacity is still the
    // run's own, and is judged at the opacity it is painted with.
    t_.saveLayer(bounds, pass_ == Pass::runMap ? Paint{} : paint);
  }
  void restore() override { t_.restore(); }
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
  void drawColor(Color color, BlendMode mode) override { t_.drawColor(color, mode); }
  // Shapes and images are forwarded in both passes: in the map they paint over the run boxes drawn
  // before them, which is how covered text loses its pixels.
  void drawRect(const Rect& rect, const Paint& paint) override { t_.drawRect(rect, paint); }
  void drawRRect(const RRect& rrect, const Paint& paint) override { t_.drawRRect(rrect, paint); }
  void drawDRRect(const RRect& outer, const RRect& inner, const Paint& paint) override {
    t_.drawDRRect(outer, inner, paint);
  }
  void drawOval(const Rect& rect, const Paint& paint) override { t_.drawOval(rect, paint); }
  void drawCircle(Offset center, double radius, const Paint& paint) override {
    t_.drawCircle(center, radius, paint);
  }
  void drawLine(Offset p1, Offset p2, const Paint& paint) override { t_.drawLine(p1, p2, paint); }
  void drawArc(const Rect& rect, double startAngle, double sweepAngle, bool useCenter,
               const Paint& paint) override {
    t_.drawArc(rect, startAngle, sweepAngle, useCenter, paint);
  }
  void drawPath(const Path& path, const Paint& paint) override { t_.drawPath(path, paint); }
  void drawShadow(const Path& path, Color color, double elevation,
                  bool transparentOccluder) override {
    t_.drawShadow(path, color, elevation, transparentOccluder);
  }
  void drawImageRect(const std::shared_ptr<const Bitmap>& image, const Rect& src, const Rect& dst,
                     const Paint& paint) override {
    t_.drawImageRect(image, src, dst, paint);
  }
  void drawParagraph(const std::shared_ptr<const Paragraph>& paragraph, Offset offset) override {
    // A null paragraph uses up no run numbers here, and findIllegibleTexts skips it in the same
    // way.
    if (pass_ == Pass::background || !paragraph) return;
    Paint box;
    // Smoothed edges would mix a run's colour with its surroundings, giving pixels that match no
    // run or, by chance, another one.
    box.isAntiAlias = false;
    for (const auto& run : paragraph->paintedRuns()) {
      // Blank and faint runs take a number as well. Skipping them here would shift the colours of
      // all runs after them against the count in findIllegibleTexts.
      box.color = Color(runMapColor(nextRun_++));
      t_.drawRect(run.rect.shift(offset), box);
    }
  }

 private:
  Canvas& t_;
  Pass pass_;
  std::size_t nextRun_ = 0;
};

// Draws the frame on a new surface of the view's size. Saves the recording leaves open are
// restored before returning, so that layers still open are composited before the pixels are read.
std::unique_ptr<RasterSurface> replay(const RecordingCanvas& frame, Size viewSize, Pass pass) {
  auto surface = std::make_unique<RasterSurface>(viewSize.width, viewSize.height, kCheckRatio);
  CheckCanvas canvas(surface->canvas(), pass);
  frame.replay(canvas);
  while (surface->canvas().getSaveCount() > 0) surface->canvas().restore();
  return surface;
}

// Alpha is left out of the text: the colours reported have already been blended over an opaque
// background.
std::string hexColor(Color c) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", c.red(), c.green(), c.blue());
  return buffer;
}

}  // namespace

std::string IllegibleText::description() const {
  char ratio[32];
  // Rounding can make a failing value look like the limit: 1.496 is printed as 1.50:1.
  std::snprintf(ratio, sizeof ratio, "%.2f:1", contrast);
  char minimum[32];
  std::snprintf(minimum, sizeof minimum, "%.1f:1", kMinimumContrast);
  return "A text is hard to read: \"" + debugTextExcerpt(text) + "\" in " + hexColor(textColor) +
         " on " + hexColor(backgroundColor) + " has a contrast of " + ratio + " (at least " +
         minimum + " is needed).";
}

std::string IllegibleText::where() const {
  char at[64];
  std::snprintf(at, sizeof at, " at (%.1f, %.1f)", rect.left, rect.top);
  return "text \"" + debugTextExcerpt(text) + "\"" + at;
}

std::vector<IllegibleText> findIllegibleTexts(const RecordingCanvas& frame, Size viewSize) {
  std::vector<IllegibleText> found;
  const auto commands = frame.drawCommands();
  // A frame without text returns before the two replays, which are the costly part.
  if (std::none_of(commands.begin(), commands.end(), [](const RecordingCanvas::Command* c) {
        return c->op == RecordingCanvas::Op::drawParagraph && c->paragraph;
      }))
    return found;
  // Written as a negated test so that a NaN size is turned away too.
  if (!(viewSize.width >= 1 && viewSize.height >= 1)) return found;
  const auto background = replay(frame, viewSize, Pass::background)->toBitmap();
  const auto map = replay(frame, viewSize, Pass::runMap)->toBitmap();
  const int width = map->width();
  const int height = map->height();
  const auto& bg = background->pixels();
  const auto& ids = map->pixels();

  std::size_t runIndex = 0;
  for (const RecordingCanvas::Command* c : commands) {
    if (c->op != RecordingCanvas::Op::drawParagraph || !c->paragraph) continue;
    for (const auto& run : c->paragraph->paintedRuns()) {
      // The number is taken before any test that may skip the run, to stay in step with
      // CheckCanvas.
      const std::uint32_t id = runMapColor(runIndex++);
      const Color color = run.style.color.value_or(Color(0xFF000000));
      // Combines the colour's own opacity with that of the command: 0.5 under 0.8 gives 0.4. The
      // map drew its layers opaque, so the fading enters only here.
      const double alpha = color.opacity() * c->opacity;
      if (run.isBlank() || run.style.faintByDesign.value_or(false) || alpha <= 0) continue;
      // The part of the run's box inside the clip, which bounds the pixel search. Without a clip,
      // a huge rectangle stands in and cuts nothing off.
      const Rect device =
          c->ctm.transformRect(run.rect.shift(c->p1))
              .intersect(c->clipBounds.value_or(Rect::fromLTWH(-1e9, -1e9, 2e9, 2e9)));
      const Rect full = c->ctm.transformRect(run.rect.shift(c->p1));
      // Measured on the unclipped box, so that parts clipped away or off the view count as not
      // visible. A box of 40 by 10 has an area of 400 and needs 200 visible pixels to be judged.
      // The minimum of 1 makes a run with no visible pixel fail that test even when its box is
      // empty.
      const double area = std::max(
          1.0, std::round(full.width() * kCheckRatio) * std::round(full.height() * kCheckRatio));
      // Rounded outwards and clamped to the bitmap, which keeps the pixel index in range: edges at
      // 10.4 and 20.2 scan columns 10 to 20. An inverted range simply runs no loop.
      const int x0 = std::max(0, static_cast<int>(std::floor(device.left * kCheckRatio)));
      const int y0 = std::max(0, static_cast<int>(std::floor(device.top * kCheckRatio)));
      const int x1 = std::min(width, static_cast<int>(std::ceil(device.right * kCheckRatio)));
      const int y1 = std::min(height, static_cast<int>(std::ceil(device.bottom * kCheckRatio)));
      std::size_t visible = 0, opaque = 0;
      double r = 0, g = 0, b = 0;
      for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
          const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
          const std::uint32_t here = 0xFF000000u | (std::uint32_t(ids[i]) << 16) |
                                     (std::uint32_t(ids[i + 1]) << 8) | ids[i + 2];
          // An exact match is required, so a pixel tinted by something translucent drawn over the
          // run counts as covered.
          if (ids[i + 3] != 0xFF || here != id) continue;
          ++visible;
          // Such a pixel still counts as visible, so a run mostly over see-through background
          // fails the opaque half of the test below.
          if (bg[i + 3] < kOpaqueAlpha) continue;
          ++opaque;
          r += bg[i];
          g += bg[i + 1];
          b += bg[i + 2];
        }
      }
      // Covered, mostly off the view or clipped away, or over nothing opaque: not judged.
      if (visible * 2 < area || opaque * 2 < visible || opaque == 0) continue;
      // At least one opaque pixel is certain here, so the divisions are sound.
      const double n = static_cast<double>(opaque);
      const Color under = Color::fromARGB(255, static_cast<int>(std::lround(r / n)),
                                          static_cast<int>(std::lround(g / n)),
                                          static_cast<int>(std::lround(b / n)));
      // The combined opacity replaces the colour's own alpha before blending: 0.4 becomes 102 of
      // 255.
      const Color seen =
          Color::alphaBlend(color.withAlpha(static_cast<int>(std::lround(alpha * 255))), under);
      const double contrast = Color::contrastRatio(seen, under);
      if (contrast >= kMinimumContrast) continue;
      // The whole box is reported, not its clipped part, so the position may lie outside the view.
      found.push_back({run.text, seen, under, contrast, full});
    }
  }
  return found;
}

namespace {
// Gives the overloaded search a name with a single signature, which can be passed on without
// picking an overload.
std::vector<IllegibleText> illegibleIn(const RecordingCanvas& frame, Size viewSize) {
  return findIllegibleTexts(frame, viewSize);
}
}  // namespace

std::vector<IllegibleText> findIllegibleTexts(WidgetsBinding& binding) {
  return raster::findInLastFrame(binding, illegibleIn);
}

std::size_t checkLegibility(WidgetsBinding& binding) {
  return raster::reportInLastFrame(binding, ScreenProblemKind::unreadableText, illegibleIn);
}

}  // namespace ui
