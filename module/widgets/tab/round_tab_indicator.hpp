#pragma once

#include "platform/ui/painting/border.hpp"
#include "platform/ui/tabs/decoration.hpp"

namespace app {

// A short rounded line (27 long with its caps, 3 thick) centred under the selected tab,
// whatever the tab's width.
class RoundTabIndicator final : public ui::Decoration {
 public:
  static constexpr double kThickness = 3;
  static constexpr double kLength = 27;

  // border: a ring of that side's width and colour drawn around the line (none: the line alone).
  explicit RoundTabIndicator(ui::Color color, ui::EdgeInsets insets = {},
                             ui::BorderSide border = ui::BorderSide::none())
      : color_(color), insets_(insets), border_(border) {}
  ui::Color color() const { return color_; }
  const ui::BorderSide& border() const { return border_; }
  const ui::EdgeInsets& insets() const { return insets_; }
  // The line's box for a tab's rectangle (before the caps' half thickness is taken off).
  ui::Rect indicatorRectFor(const ui::Rect& rect) const;
  std::unique_ptr<ui::BoxPainter> createBoxPainter(
      std::function<void()> onChanged = {}) const override;

 private:
  ui::Color color_;
  ui::EdgeInsets insets_;
  ui::BorderSide border_;
};

}  // namespace app
