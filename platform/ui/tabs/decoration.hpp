#pragma once
// Decorations that paint themselves into a rectangle through a box painter: the tab bar's
// indicators are decorations, so an app can draw its own.
#include <functional>
#include <memory>
#include <optional>

#include "platform/ui/painting/box_decoration.hpp"
#include "platform/ui/painting/canvas.hpp"
#include "platform/ui/text/paragraph.hpp"

namespace ui {

// Where and for what screen a decoration paints.
struct ImageConfiguration {
  std::optional<Size> size = {};
  double devicePixelRatio = 1.0;
  std::optional<TextDirection> textDirection = {};
};

class BoxPainter {
 public:
  // onChanged: to be called when the painting changes by itself (an image that loaded).
  explicit BoxPainter(std::function<void()> onChanged = {}) : onChanged_(std::move(onChanged)) {}
  virtual ~BoxPainter() = default;
  BoxPainter(const BoxPainter&) = delete;
  BoxPainter& operator=(const BoxPainter&) = delete;
  // Paints into the rectangle at `offset` of `configuration.size`.
  virtual void paint(Canvas& canvas, Offset offset, const ImageConfiguration& configuration) = 0;
  const std::function<void()>& onChanged() const { return onChanged_; }

 private:
  std::function<void()> onChanged_;
};

class Decoration {
 public:
  virtual ~Decoration() = default;
  virtual std::unique_ptr<BoxPainter> createBoxPainter(
      std::function<void()> onChanged = {}) const = 0;
  virtual EdgeInsets padding() const { return {}; }
};

using DecorationPtr = std::shared_ptr<const Decoration>;

// A box decoration (fill, border, corner radius, shadows) as a decoration.
class BoxDecorationIndicator final : public Decoration {
 public:
  explicit BoxDecorationIndicator(BoxDecoration decoration) : decoration_(std::move(decoration)) {}
  const BoxDecoration& decoration() const { return decoration_; }
  std::unique_ptr<BoxPainter> createBoxPainter(std::function<void()> onChanged = {}) const override;
  EdgeInsets padding() const override { return decoration_.padding(); }

 private:
  BoxDecoration decoration_;
};

// The standard tab indicator: a line along the bottom of the tab.
class UnderlineTabIndicator final : public Decoration {
 public:
  explicit UnderlineTabIndicator(BorderSide borderSide = {Color(0xFFFFFFFF), 2.0},
                                 EdgeInsets insets = {})
      : borderSide_(borderSide), insets_(insets) {}
  const BorderSide& borderSide() const { return borderSide_; }
  const EdgeInsets& insets() const { return insets_; }
  // The line's box for a tab's rectangle: the insets taken off, then the bottom borderSide.width.
  Rect indicatorRectFor(const Rect& rect) const;
  std::unique_ptr<BoxPainter> createBoxPainter(std::function<void()> onChanged = {}) const override;

 private:
  BorderSide borderSide_;
  EdgeInsets insets_;
};

}  // namespace ui
