#include "platform/viewkit/text.hpp"

#include <algorithm>
#include <cmath>

#include "platform/runtime/text.hpp"
#include "platform/runtime/text_direction.hpp"
#include "platform/ui/dispatcher/platform_dispatcher.hpp"
#include "platform/ui/text/inline_span.hpp"
#include "platform/ui/text/text_painter.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/builder.hpp"
#include "platform/ui/widgets/text.hpp"
#include "platform/viewkit/text_bound.hpp"

namespace viewkit {
namespace {

// The line height the engines give a font by default, as a multiple of its size.
constexpr double kNaturalLineHeight = 1.2;

ui::TextAlign alignFor(TextAlignment a) {
  switch (a) {
    case TextAlignment::leading:
      return ui::TextAlign::left;
    case TextAlignment::center:
      return ui::TextAlign::center;
    case TextAlignment::trailing:
      return ui::TextAlign::right;
  }
  return ui::TextAlign::left;
}

constexpr const char* kEllipsis = "\u2026";

// A phone lays a text out in its natural writing direction: that of its first strong character
// (right to left for one that starts in Arabic or Hebrew, emoji and digits before it or not); a
// text without one goes left to right. Its alignment stays the view's.
ui::TextDirection naturalDirection(const std::string& text) {
  return runtime::firstStrongDirection(text) == runtime::StrongDirection::rightToLeft
             ? ui::TextDirection::rtl
             : ui::TextDirection::ltr;
}

double lineWidth(const std::string& text, const ui::TextStyle& style) {
  ui::TextPainter painter(
      std::make_shared<ui::TextSpan>(ui::TextSpan::Args{.text = text, .style = style}));
  painter.setMaxLines(1);
  painter.layout();
  return painter.maxIntrinsicWidth();
}

// The one line cut at its head or middle so that it fits `width`: an ellipsis stands for the
// graphemes left out; as many as fit are kept.
std::string cutToFit(const std::string& text, const ui::TextStyle& style, double width,
                     TruncationMode mode) {
  if (!(width < lineWidth(text, style))) return text;
  const std::vector<std::string> parts = runtime::graphemes(text);
  auto keep = [&](std::size_t k) {
    const std::size_t front = mode == TruncationMode::middle ? (k + 1) / 2 : 0;
    const std::size_t back = k - front;
    std::string out;
    for (std::size_t i = 0; i < front; ++i) out += parts[i];
    out += kEllipsis;
    for (std::size_t i = parts.size() - back; i < parts.size(); ++i) out += parts[i];
    return out;
  };
  std::size_t lo = 0;
  std::size_t hi = parts.empty() ? 0 : parts.size() - 1;
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo + 1) / 2;
    if (lineWidth(keep(mid), style) <= width) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return keep(lo);
}

// How many whole lines of the text fit the offer's height, when they are fewer than the text
// has and at least one; none otherwise (all lines fit, or not even one does).
std::optional<int> wholeLinesWithin(const std::string& text, const ui::TextStyle& style,
                                    const ui::BoxConstraints& c) {
  constexpr double kTolerance = 0.5;
  if (!std::isfinite(c.maxHeight)) return std::nullopt;
  ui::TextPainter painter(
      std::make_shared<ui::TextSpan>(ui::TextSpan::Args{.text = text, .style = style}));
  painter.setTextWidthBasis(ui::TextWidthBasis::longestLine);
  painter.layout(0, c.maxWidth);
  if (painter.height() <= c.maxHeight + kTolerance) return std::nullopt;
  int whole = 0;
  for (const auto& line : painter.computeLineMetrics()) {
    if (line.baseline + line.descent > c.maxHeight + kTolerance) break;
    ++whole;
  }
  if (whole == 0) return std::nullopt;
  return whole;
}

// What a text can show of the box it is offered, no more than the window holds: the stacks
// measure their children in offers a million points long, and a long text laid out at such an
// offer (or at no width, a character a line) would be shaped and kept whole though a window
// shows a few hundred characters of it. Offers without an end (a scroll view's) bound nothing.
std::size_t charactersShownIn(const ui::BoxConstraints& c, double fontSize) {
  const ui::Size window = ui::PlatformDispatcher::instance().logicalSize();
  auto side = [](double offered, double windowSide) {
    return std::isfinite(offered) && windowSide > 0 ? std::min(offered, windowSide) : offered;
  };
  return charactersWithin(side(c.maxWidth, window.width), side(c.maxHeight, window.height),
                          fontSize);
}

}  // namespace

ui::TextStyle textStyleFor(const EnvironmentValues& env) {
  ui::TextStyle style;
  const double size = std::isfinite(env.font.size) && env.font.size > 0 ? env.font.size : 17;
  style.fontSize = size;
  style.fontWeight = env.font.uiWeight();
  if (env.font.italic) style.fontStyle = ui::FontStyle::italic;
  if (env.font.family) style.fontFamily = env.font.family;
  style.color = env.primaryColor();
  if (env.kerning != 0 && std::isfinite(env.kerning)) style.letterSpacing = env.kerning;
  const bool spaced = env.lineSpacing > 0 && std::isfinite(env.lineSpacing);
  if (env.lineHeight && std::isfinite(*env.lineHeight) && *env.lineHeight > 0) {
    style.height = *env.lineHeight + (spaced ? env.lineSpacing / size : 0);
  } else if (spaced) {
    style.height = kNaturalLineHeight + env.lineSpacing / size;
  }
  return style;
}

double lineWidthOf(const std::string& text, const Font& font) {
  EnvironmentValues environment;
  environment.font = font;
  return lineWidth(text, textStyleFor(environment));
}

ui::WidgetPtr Text::build(const ViewContext& context) const {
  const EnvironmentValues& env = context.environment;
  ui::TextStyle style = textStyleFor(env);
  std::optional<int> lines = env.lineLimit;
  if (lines && *lines < 1) lines = 1;
  const bool redacted = env.redactionReasons.contains(RedactionReasons::placeholder());
  const ui::Color ink = style.color.value_or(ui::Color(0xFF000000));
  if (redacted) style.color = ui::Color::transparent();
  ui::WidgetPtr text;
  const double shrink =
      std::isfinite(env.minimumScaleFactor) ? std::clamp(env.minimumScaleFactor, 0.01, 1.0) : 1.0;
  if (lines == 1 && (env.truncationMode != TruncationMode::tail || shrink < 1)) {
    // One line measured against the width it is offered: first made smaller (down to the
    // minimum scale factor), then cut at its head, middle or tail.
    const TruncationMode mode = env.truncationMode;
    const std::string whole = boundedForLines(content, lines, mode);
    const ui::TextAlign align = alignFor(env.multilineTextAlignment);
    text = ui::make<ui::LayoutBuilder>(
        {.builder = [whole, style, mode, align, shrink](ui::BuildContext&,
                                                        const ui::BoxConstraints& c) {
          ui::TextStyle fitted = style;
          const double natural = shrink < 1 ? lineWidth(whole, style) : 0;
          if (natural > c.maxWidth && natural > 0 && fitted.fontSize) {
            fitted.fontSize = *fitted.fontSize * std::max(shrink, c.maxWidth / natural);
          }
          const bool tail = mode == TruncationMode::tail;
          return ui::WidgetPtr(ui::make<ui::Text>(
              tail ? whole : cutToFit(whole, fitted, c.maxWidth, mode),
              ui::TextArgs{.style = fitted,
                           .textAlign = align,
                           .textDirection = naturalDirection(whole),
                           .overflow = tail ? ui::TextOverflow::ellipsis : ui::TextOverflow::clip,
                           .maxLines = 1,
                           .textWidthBasis = ui::TextWidthBasis::longestLine}));
        }});
  } else if (!lines) {
    // No line limit: as many whole lines as the height offered holds, the last ending in an
    // ellipsis when there is more. Where not even one line fits the text is cut through its
    // glyphs, which the screen checks report.
    const std::string whole = boundedForLines(content, lines);
    const ui::TextAlign align = alignFor(env.multilineTextAlignment);
    text = ui::make<ui::LayoutBuilder>(
        {.builder = [whole, style, align](ui::BuildContext&, const ui::BoxConstraints& c) {
          const std::string shown = boundedTo(whole, charactersShownIn(c, *style.fontSize));
          const std::optional<int> fit = wholeLinesWithin(shown, style, c);
          return ui::WidgetPtr(ui::make<ui::Text>(
              shown,
              ui::TextArgs{.style = style,
                           .textAlign = align,
                           .textDirection = naturalDirection(shown),
                           .overflow = fit ? ui::TextOverflow::ellipsis : ui::TextOverflow::clip,
                           .maxLines = fit,
                           .textWidthBasis = ui::TextWidthBasis::longestLine}));
        }});
  } else {
    text = ui::make<ui::Text>(
        boundedForLines(content, lines),
        ui::TextArgs{.style = style,
                     .textAlign = alignFor(env.multilineTextAlignment),
                     .textDirection = naturalDirection(content),
                     .overflow = lines ? ui::TextOverflow::ellipsis : ui::TextOverflow::clip,
                     .maxLines = lines,
                     .textWidthBasis = ui::TextWidthBasis::longestLine});
  }
  if (!redacted) return text;
  return ui::make<ui::DecoratedBox>({.decoration = {.color = ink.withOpacity(0.16),
                                                    .borderRadius = ui::BorderRadius::circular(4)},
                                     .child = text});
}

}  // namespace viewkit
