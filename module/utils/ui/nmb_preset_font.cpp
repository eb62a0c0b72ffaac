#include "module/utils/ui/nmb_preset_font.hpp"

#include <algorithm>
#include <map>
#include <vector>

namespace app {

namespace {

const std::map<NMBPresetFont, double>& fontSizes() {
  static const std::map<NMBPresetFont, double> sizes = {
      {NMBPresetFont::h2, 19}, {NMBPresetFont::p2, 19}, {NMBPresetFont::h3, 17},
      {NMBPresetFont::p3, 17}, {NMBPresetFont::h4, 15}, {NMBPresetFont::p4, 15},
      {NMBPresetFont::h5, 13}, {NMBPresetFont::p5, 13}, {NMBPresetFont::h6, 11},
      {NMBPresetFont::p6, 11}, {NMBPresetFont::h7, 9},  {NMBPresetFont::p7, 9},
  };
  return sizes;
}

const std::vector<NMBPresetFont>& headlines() {
  static const std::vector<NMBPresetFont> fonts = {NMBPresetFont::h2, NMBPresetFont::h3,
                                                   NMBPresetFont::h4, NMBPresetFont::h5,
                                                   NMBPresetFont::h6, NMBPresetFont::h7};
  return fonts;
}

}  // namespace

std::string toString(NMBPresetFont font) {
  static const char* const names[] = {"h2", "h3", "h4", "h5", "h6", "h7",
                                      "p2", "p3", "p4", "p5", "p6", "p7"};
  const auto index = static_cast<std::size_t>(font);
  return std::string("NMBPresetFont.") + (index < std::size(names) ? names[index] : "unknown");
}

double NMBPresetFontExt::fontSize(NMBPresetFont font) {
  const auto& sizes = fontSizes();
  const auto it = sizes.find(font);
  return it == sizes.end() ? 15.0 : it->second;
}

ui::FontWeight NMBPresetFontExt::fontWeight(NMBPresetFont font) {
  const auto& fonts = headlines();
  return std::find(fonts.begin(), fonts.end(), font) != fonts.end() ? ui::FontWeight::w500
                                                                    : ui::FontWeight::w400;
}

}  // namespace app
