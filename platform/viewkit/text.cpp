#include "platform/viewkit/text.hpp"

#include <cmath>

#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/text.hpp"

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
  if (env.lineSpacing > 0 && std::isfinite(env.lineSpacing)) {
    style.height = kNaturalLineHeight + env.lineSpacing / size;
  }
  return style;
}

ui::WidgetPtr Text::build(const ViewContext& context) const {
  const EnvironmentValues& env = context.environment;
  ui::TextStyle style = textStyleFor(env);
  std::optional<int> lines = env.lineLimit;
  if (lines && *lines < 1) lines = 1;
  const bool redacted = env.redactionReasons.contains(RedactionReasons::placeholder());
  const ui::Color ink = style.color.value_or(ui::Color(0xFF000000));
  if (redacted) style.color = ui::Color::transparent();
  ui::WidgetPtr text = ui::make<ui::Text>(
      content, ui::TextArgs{.style = style,
                            .textAlign = alignFor(env.multilineTextAlignment),
                            .overflow = lines ? ui::TextOverflow::ellipsis : ui::TextOverflow::clip,
                            .maxLines = lines,
                            .textWidthBasis = ui::TextWidthBasis::longestLine});
  if (!redacted) return text;
  return ui::make<ui::DecoratedBox>({.decoration = {.color = ink.withOpacity(0.16),
                                                    .borderRadius = ui::BorderRadius::circular(4)},
                                     .child = text});
}

}  // namespace viewkit
