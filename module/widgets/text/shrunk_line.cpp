#include "module/widgets/text/shrunk_line.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/text/text_engine.hpp"
#include "platform/ui/text/text_painter.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/builder.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {
namespace {

// The least a step takes off the size, so that a width that rounding holds still cannot stall it.
constexpr double kLeastStep = 0.001;

ui::Size lineSize(const std::string& text, const ui::TextStyle& style) {
  ui::TextPainter painter(std::make_shared<ui::TextSpan>(text, style));
  painter.setMaxLines(1);
  painter.layout();
  return painter.size();
}

}  // namespace

ui::WidgetPtr shrunkLine(std::string text, ui::TextStyle style, double minSize) {
  return ui::make<ui::LayoutBuilder>(
      {.builder = [text = std::move(text), style = std::move(style), minSize](
                      ui::BuildContext& context, const ui::BoxConstraints& c) -> ui::WidgetPtr {
        const ui::TextStyle full = ui::DefaultTextStyle::of(context).style.merge(style);
        const double fullSize = full.fontSize.value_or(ui::kDefaultFontSize);
        const ui::Size atFullSize = lineSize(text, full);
        const double width = c.maxWidth;
        double size = fullSize;
        // Widths grow with the size all but in proportion (rounding, hinting): each step scales
        // by how much too wide the line still is, and by at least a little, until it fits.
        double w = atFullSize.width;
        for (int step = 0; std::isfinite(width) && step < 6 && w > width && size > minSize;
             ++step) {
          size = std::max(minSize, std::min(size * width / w, size - kLeastStep));
          w = lineSize(text, full.copyWith({.fontSize = size})).width;
        }
        auto line =
            ui::make<ui::Text>(text, ui::TextArgs{.style = style.copyWith({.fontSize = size}),
                                                  .textAlign = ui::TextAlign::center,
                                                  .overflow = ui::TextOverflow::ellipsis,
                                                  .maxLines = 1});
        // The line keeps the height it has at the full size, so a shrunk one moves nothing
        // around it.
        return ui::make<ui::SizedBox>({
            .width = std::isfinite(width) ? std::optional<double>(width) : std::nullopt,
            .height = atFullSize.height,
            .child = ui::make<ui::Center>({.child = line}),
        });
      }});
}

}  // namespace app
