/*
 * Turns a preset font and an optional colour into a text style. Each NMBTextStyles shortcut only
 * names its preset and passes the colour on to TextStyles::preset, which asks NMBPresetFontExt for
 * size and weight, so a change to the scale or to the fallback family reaches every shortcut at
 * once.
 */
#include "module/utils/ui/nmb_text_styles.hpp"

namespace app {

ui::TextStyle TextStyles::preset(NMBPresetFont font, std::optional<ui::Color> color) {
  // A missing colour is handed on as missing, not replaced by a default, so the surrounding text
  // style can still decide it.
  return ui::TextStyle{.color = color,
                       .fontSize = NMBPresetFontExt::fontSize(font),
                       .fontWeight = NMBPresetFontExt::fontWeight(font),
                       .fontFamilyFallback = std::vector<std::string>{"PingFang SC"}};
}

// h7 and p2 have no shortcut in this group; they are reached through TextStyles::preset.
ui::TextStyle NMBTextStyles::h2(std::optional<ui::Color> color) {
  return TextStyles::preset(NMBPresetFont::h2, color);
}
ui::TextStyle NMBTextStyles::h3(std::optional<ui::Color> color) {
  return TextStyles::preset(NMBPresetFont::h3, color);
}
ui::TextStyle NMBTextStyles::h4(std::optional<ui::Color> color) {
  return TextStyles::preset(NMBPresetFont::h4, color);
}
ui::TextStyle NMBTextStyles::h5(std::optional<ui::Color> color) {
  return TextStyles::preset(NMBPresetFont::h5, color);
}
ui::TextStyle NMBTextStyles::h6(std::optional<ui::Color> color) {
  return TextStyles::preset(NMBPresetFont::h6, color);
}
ui::TextStyle NMBTextStyles::p3(std::optional<ui::Color> color) {
  return TextStyles::preset(NMBPresetFont::p3, color);
}
ui::TextStyle NMBTextStyles::p4(std::optional<ui::Color> color) {
  return TextStyles::preset(NMBPresetFont::p4, color);
}
ui::TextStyle NMBTextStyles::p5(std::optional<ui::Color> color) {
  return TextStyles::preset(NMBPresetFont::p5, color);
}
ui::TextStyle NMBTextStyles::p6(std::optional<ui::Color> color) {
  return TextStyles::preset(NMBPresetFont::p6, color);
}
ui::TextStyle NMBTextStyles::p7(std::optional<ui::Color> color) {
  return TextStyles::preset(NMBPresetFont::p7, color);
}

}  // namespace app
