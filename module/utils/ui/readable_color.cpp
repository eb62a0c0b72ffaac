/*
 * Keeps a text colour or swaps it for dark or white, by measured contrast.
 */
#include "module/utils/ui/readable_color.hpp"

namespace app {

ui::Color readableOn(ui::Color color, ui::Color background) {
  const ui::Color shown = ui::Color::alphaBlend(color, background);
  // The blend is only measured; the caller gets `color` back with its alpha.
  if (ui::Color::contrastRatio(shown, background) >= kReadableContrast) return color;
  const ui::Color dark(0xFF222222);
  const ui::Color light(0xFFFFFFFF);
  return ui::Color::contrastRatio(dark, background) >= ui::Color::contrastRatio(light, background)
             ? dark
             : light;
}

}  // namespace app
