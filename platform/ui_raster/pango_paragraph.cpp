#include "platform/ui_raster/pango_paragraph.hpp"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

#include "platform/runtime/text.hpp"
#include "platform/ui/text/placeholder_extent.hpp"
#include "platform/ui/text/text_engine.hpp"
#include "platform/ui_raster/glyph_coverage.hpp"
#include "platform/ui_raster/glyph_drawer.hpp"
#include "platform/ui_raster/layout_glyphs.hpp"
#include "platform/ui_raster/pango_fonts.hpp"

namespace ui {

using raster::fromPangoUnits;
using raster::toPangoUnits;

namespace {

constexpr const char* kObjectReplacement = "\xEF\xBF\xBC";  // U+FFFC stands for a placeholder

// A byte range of the laid-out text drawn in one run's style (run -1: the paragraph's default).
struct Segment {
  int start = 0;
  int end = 0;
  int run = -1;
};

struct LineInfo {
  PangoLayoutLine* line = nullptr;
  int start = 0;  // bytes of the laid-out text, the line's break characters excluded
  int end = 0;
  double top = 0;
  double bottom = 0;
  double baseline = 0;
  double left = 0;
  double width = 0;  // without trailing spaces
  bool hardBreak = false;
};

struct PlaceholderInfo {
  int byte = 0;
  int run = 0;
  double width = 0;
  double ascent = 0;
  double descent = 0;
};

struct WordAtom {
  int start16 = 0;
  int len16 = 0;
  bool space = false;
  bool newline = false;
  bool wide = false;
  bool placeholder = false;
};

char32_t decodeAt(const std::string& s, std::size_t i, std::size_t& length) {
  auto b = static_cast<unsigned char>(s[i]);
  auto cont = [&](std::size_t k) -> char32_t {
    return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) & 0x3F : 0;
  };
  if (b < 0x80) {
    length = 1;
    return b;
  }
  if ((b & 0xE0) == 0xC0) {
    length = 2;
    return (static_cast<char32_t>(b & 0x1F) << 6) | cont(1);
  }
  if ((b & 0xF0) == 0xE0) {
    length = 3;
    return (static_cast<char32_t>(b & 0x0F) << 12) | (cont(1) << 6) | cont(2);
  }
  length = 4;
  return (static_cast<char32_t>(b & 0x07) << 18) | (cont(1) << 12) | (cont(2) << 6) | cont(3);
}

// Characters between which a line may break without a space (CJK and full-width forms).
bool isWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
         (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
         (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}
bool isSpaceChar(char32_t c) { return c == ' ' || c == '\t' || c == 0xA0 || c == 0x3000; }
bool isBreakChar(char32_t c) { return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029; }

// The end of [start, end) with trailing spaces dropped.
int trimTrailingSpaces(const std::string& text, int start, int end) {
  while (end > start) {
    int b = end - 1;
    while (b > start &&
           (static_cast<unsigned char>(text[static_cast<std::size_t>(b)]) & 0xC0) == 0x80)
      --b;
    std::size_t len = 0;
    if (!isSpaceChar(decodeAt(text, static_cast<std::size_t>(b), len))) break;
    end = b;
  }
  return end;
}

bool breakAt(const std::string& text, int byte) {
  if (byte < 0 || static_cast<std::size_t>(byte) >= text.size()) return false;
  std::size_t len = 0;
  return isBreakChar(decodeAt(text, static_cast<std::size_t>(byte), len));
}

// Horizontal extent, in logical pixels, of the bytes [start, end) of a line.
std::vector<std::pair<double, double>> xRanges(PangoLayoutLine* line, int start, int end) {
  std::vector<std::pair<double, double>> out;
  if (!line || end <= start) return out;
  int* ranges = nullptr;
  int n = 0;
  pango_layout_line_get_x_ranges(line, start, end, &ranges, &n);
  for (int i = 0; i < n; ++i) {
    double a = fromPangoUnits(ranges[2 * i]), b = fromPangoUnits(ranges[2 * i + 1]);
    out.emplace_back(std::min(a, b), std::max(a, b));
  }
  g_free(ranges);
  return out;
}

std::pair<double, double> span(const std::vector<std::pair<double, double>>& ranges) {
  double lo = ranges.front().first, hi = ranges.front().second;
  for (const auto& r : ranges) {
    lo = std::min(lo, r.first);
    hi = std::max(hi, r.second);
  }
  return {lo, hi};
}

// The widest line of a layout, trailing spaces left out.
double widestLine(PangoLayout* layout) {
  const char* text = pango_layout_get_text(layout);
  std::string t = text ? text : "";
  double widest = 0;
  for (GSList* l = pango_layout_get_lines_readonly(layout); l; l = l->next) {
    auto* line = static_cast<PangoLayoutLine*>(l->data);
    int end = trimTrailingSpaces(t, line->start_index, line->start_index + line->length);
    auto ranges = xRanges(line, line->start_index, end);
    if (!ranges.empty()) {
      auto [lo, hi] = span(ranges);
      widest = std::max(widest, hi - lo);
    }
  }
  return widest;
}

// The widest piece between two break opportunities, trailing spaces left out, measured on a
// layout without a width (its lines end only at line breaks). Linear in the text.
double widestUnbreakable(PangoLayout* layout) {
  const char* text = pango_layout_get_text(layout);
  const std::size_t bytes = std::strlen(text);
  // Character index of every byte.
  std::vector<int> charAt(bytes + 1, 0);
  for (std::size_t b = 0, n = 0; b <= bytes; ++b) {
    charAt[b] = static_cast<int>(n);
    if (b < bytes && (static_cast<unsigned char>(text[b]) & 0xC0) != 0x80) ++n;
  }
  int nAttrs = 0;
  const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(layout, &nAttrs);
  // Logical width of every character, by character index.
  std::vector<int> widths(static_cast<std::size_t>(std::max(nAttrs, 0)), 0);
  raster::LayoutIterPtr it(pango_layout_get_iter(layout));
  do {
    PangoLayoutRun* run = pango_layout_iter_get_run_readonly(it.get());
    if (!run) continue;
    std::vector<int> runWidths(static_cast<std::size_t>(std::max(run->item->num_chars, 0)), 0);
    pango_glyph_item_get_logical_widths(run, text, runWidths.data());
    int first = charAt[std::min(bytes, static_cast<std::size_t>(std::max(run->item->offset, 0)))];
    for (std::size_t k = 0; k < runWidths.size(); ++k) {
      std::size_t index = static_cast<std::size_t>(first) + k;
      if (index < widths.size()) widths[index] = runWidths[k];
    }
  } while (pango_layout_iter_next_run(it.get()));
  long long widest = 0, piece = 0, trailing = 0;
  for (int i = 0; i + 1 < nAttrs; ++i) {
    if (i > 0 && (attrs[i].is_line_break || attrs[i].is_mandatory_break)) {
      widest = std::max(widest, piece);
      piece = trailing = 0;
    }
    if (attrs[i].is_white) {
      trailing += widths[static_cast<std::size_t>(i)];
    } else {
      piece += trailing + widths[static_cast<std::size_t>(i)];
      trailing = 0;
    }
  }
  widest = std::max(widest, piece);
  return static_cast<double>(widest) / PANGO_SCALE;
}

bool isNoncharacter(char32_t c) { return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE; }

// The text as Pango gets it. Control characters (other than tab and the line breaks) and
// noncharacters have no glyph in a phone's text engine, but Pango draws each as a box of its
// hex code, a letter wide, which widens a label past the room measured for its words. Each
// becomes an invisible character of the same UTF-16 length: WORD JOINER, or LANGUAGE TAG
// beyond the BMP (NUL, which Pango refuses, too). NEL is a line separator, as U+2028 is.
std::string shownText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t len = 1;
    const char32_t c = decodeAt(text, i, len);
    len = std::min(len, text.size() - i);
    if (c == 0x85) {
      out += "\xE2\x80\xA8";
    } else if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || (c >= 0x7F && c < 0xA0) ||
               isNoncharacter(c)) {
      out += c > 0xFFFF ? "\xF3\xA0\x80\x81" : "\xE2\x81\xA0";
    } else {
      out.append(text, i, len);
    }
    i += len;
  }
  return out;
}

void setLayoutWidth(PangoLayout* layout, double width) {
  pango_layout_set_width(layout, std::isfinite(width) ? std::max(0, toPangoUnits(width)) : -1);
}

std::uint16_t channel16(int c) { return static_cast<std::uint16_t>(c * 257); }
// A colour's opacity as Pango's 16-bit alpha.
std::uint16_t alpha16(Color c) {
  return static_cast<std::uint16_t>(std::lround(c.opacity() * 65535));
}

}  // namespace

struct PangoParagraph::Impl {
  std::shared_ptr<raster::PangoFonts> fonts;
  ParagraphStyle style;
  std::vector<ParagraphRun> runs;
  std::string plain;
  std::vector<Segment> segments;
  std::vector<int> byteTo16;
  std::vector<int> u16ToByte;
  std::vector<PlaceholderInfo> placeholders;
  PangoContext* context = nullptr;  // the engine's, shared by its paragraphs
  // The whole text's layout, made when first asked for: an ellipsised line cut from measured
  // word widths never needs it.
  mutable raster::GObjectPtr<PangoLayout> wholeLayout;
  // The font description of each run's style (the default style's first), and its string, made
  // once for the paragraph's layouts and measurements.
  struct RunFont {
    raster::FontDescriptionPtr desc;
    mutable std::string key;
  };
  std::vector<RunFont> runFonts;

  // The visible part, when lines were dropped or an ellipsis put in.
  raster::GObjectPtr<PangoLayout> cut;
  std::string cutText;
  std::vector<Segment> cutSegments;
  int keptBytes = 0;
  // Whether the last line kept ended at a line break in the whole text.
  bool cutAtBreak = false;

  std::vector<LineInfo> lines;
  // Noted while the whole text's attributes are built: whether letter or word spacing is asked
  // for anywhere, and about how wide the text is on one line (to guess whether it fits a width).
  bool spaced = false;
  double roughWidth = 0;
  bool laidOut = false;
  // Whether a line of the whole text ends at a wrap rather than a line break.
  bool softWrapped = false;
  double layoutWidth = 0;
  double height = 0;
  double longest = 0;
  bool exceeded = false;
  mutable std::optional<double> minIntrinsic;
  mutable std::optional<double> maxIntrinsic;
  mutable std::optional<std::vector<WordAtom>> wordAtoms;
  // The shared widths of the words the last cut was found from, kept known while this lives.
  std::vector<raster::PangoWordWidths::Handle> measuredWords;

  PangoLayout* full() const {
    if (!wholeLayout) wholeLayout.reset(newLayout(plain, segments));
    return wholeLayout.get();
  }
  PangoLayout* display() const { return cut ? cut.get() : full(); }
  const std::string& displayText() const { return cut ? cutText : plain; }
  const std::vector<Segment>& displaySegments() const { return cut ? cutSegments : segments; }

  double fontSizeOf(const TextStyle& merged) const {
    double fs = merged.fontSize.value_or(style.defaultStyle.fontSize.value_or(kDefaultFontSize));
    double scaled = fs * style.textScaleFactor;
    return std::isfinite(scaled) && scaled > 0 ? scaled : 0;
  }
  TextStyle resolvedStyle(int run) const {
    TextStyle r = run >= 0 ? style.defaultStyle.merge(runs[static_cast<std::size_t>(run)].style)
                           : style.defaultStyle;
    r.fontSize = fontSizeOf(r);
    if (!r.color) r.color = Color(0xFF000000);
    return r;
  }
  int runAtByte(int byte) const {
    for (const auto& s : segments)
      if (byte >= s.start && byte < s.end) return s.run;
    return -1;
  }

  int to16(int byte) const {
    if (byte <= 0) return 0;
    if (cut) byte = std::min(byte, keptBytes);
    if (static_cast<std::size_t>(byte) >= byteTo16.size()) return byteTo16.back();
    return byteTo16[static_cast<std::size_t>(byte)];
  }
  int toByte(int u16) const {
    int b = u16 <= 0 ? 0
                     : (static_cast<std::size_t>(u16) >= u16ToByte.size()
                            ? u16ToByte.back()
                            : u16ToByte[static_cast<std::size_t>(u16)]);
    return cut ? std::min(b, keptBytes) : b;
  }

  Impl(std::shared_ptr<raster::PangoFonts> f, const ParagraphStyle& s, std::vector<ParagraphRun> r)
      : fonts(std::move(f)), style(s), runs(std::move(r)) {
    context = fonts->context(style.textDirection);
    for (std::size_t i = 0; i < runs.size(); ++i) {
      auto& run = runs[i];
      int start = static_cast<int>(plain.size());
      if (run.isPlaceholder) {
        plain += kObjectReplacement;
        placeholders.push_back(placeholderInfo(static_cast<int>(i), start));
      } else {
        plain += shownText(runtime::toValidUtf8(run.text));
      }
      segments.push_back({start, static_cast<int>(plain.size()), static_cast<int>(i)});
    }
    buildOffsetMaps();
    runFonts.reserve(runs.size() + 1);
    for (int run = -1; run < static_cast<int>(runs.size()); ++run) {
      const TextStyle s = resolvedStyle(run);
      runFonts.push_back({fonts->describe(s, *s.fontSize), {}});
    }
    noteSpacingAndWidth();
    keptBytes = static_cast<int>(plain.size());
  }

  const PangoFontDescription* fontOf(int run) const {
    return runFonts[static_cast<std::size_t>(run + 1)].desc.get();
  }
  const std::string& fontKeyOf(int run) const {
    const RunFont& f = runFonts[static_cast<std::size_t>(run + 1)];
    if (f.key.empty()) f.key = keyOf(f.desc.get());
    return f.key;
  }

  // Whether letter or word spacing is asked for anywhere, and about how wide the whole text is on
  // one line.
  void noteSpacingAndWidth() {
    for (const auto& seg : segments) {
      if (seg.start >= seg.end) continue;
      if (seg.run >= 0 && runs[static_cast<std::size_t>(seg.run)].isPlaceholder) {
        for (const auto& p : placeholders)
          if (p.run == seg.run) roughWidth += p.width;
        continue;
      }
      const TextStyle s = resolvedStyle(seg.run);
      const bool letters = s.letterSpacing && std::isfinite(*s.letterSpacing) &&
                           std::clamp(*s.letterSpacing, -1e4, 1e4) != 0;
      const bool words = s.wordSpacing && std::isfinite(*s.wordSpacing) &&
                         std::clamp(*s.wordSpacing, -1e4, 1e4) != 0;
      spaced = spaced || letters || words;
      roughWidth += roughWidthOf(plain, seg.start, seg.end, *s.fontSize);
    }
  }

  PlaceholderInfo placeholderInfo(int run, int byte) const {
    const auto& d = runs[static_cast<std::size_t>(run)].placeholder;
    TextStyle st = resolvedStyle(run);
    double fs = *st.fontSize;
    raster::FontDescriptionPtr desc = fonts->describe(st, fs);
    PangoFontMetrics* metrics = pango_context_get_metrics(context, desc.get(), fonts->language);
    double textAscent = metrics ? fromPangoUnits(pango_font_metrics_get_ascent(metrics)) : 0.8 * fs;
    double textDescent =
        metrics ? fromPangoUnits(pango_font_metrics_get_descent(metrics)) : 0.2 * fs;
    if (metrics) pango_font_metrics_unref(metrics);
    PlaceholderInfo p;
    p.byte = byte;
    p.run = run;
    p.width = std::isfinite(d.size.width) ? std::clamp(d.size.width, 0.0, 1e6) : 0;
    double h = std::isfinite(d.size.height) ? std::clamp(d.size.height, 0.0, 1e6) : 0;
    const PlaceholderExtent extent =
        placeholderExtent(d.alignment, h, d.baselineOffset, textAscent, textDescent);
    p.ascent = extent.ascent;
    p.descent = extent.descent;
    return p;
  }

  void buildOffsetMaps() {
    byteTo16.assign(plain.size() + 1, 0);
    u16ToByte.clear();
    u16ToByte.reserve(plain.size() + 1);
    int u16 = 0;
    std::size_t i = 0;
    while (i < plain.size()) {
      std::size_t len = 1;
      char32_t c = decodeAt(plain, i, len);
      len = std::min(len, plain.size() - i);
      for (std::size_t k = 0; k < len; ++k) byteTo16[i + k] = u16;
      u16ToByte.push_back(static_cast<int>(i));
      if (c > 0xFFFF) u16ToByte.push_back(static_cast<int>(i));
      u16 += c > 0xFFFF ? 2 : 1;
      i += len;
    }
    byteTo16[plain.size()] = u16;
    u16ToByte.push_back(static_cast<int>(plain.size()));
  }

  // Whether two resolved styles have the same font description (see PangoFonts::describe).
  static bool sameFont(const TextStyle& a, const TextStyle& b) {
    return a.fontSize == b.fontSize && a.fontFamily == b.fontFamily &&
           a.fontFamilyFallback == b.fontFamilyFallback &&
           a.fontWeight.value_or(FontWeight::w400) == b.fontWeight.value_or(FontWeight::w400) &&
           (a.fontStyle == FontStyle::italic) == (b.fontStyle == FontStyle::italic);
  }

  // `base` is the style of the layout's own font description: a segment in that font needs no
  // font attribute (its colour attributes still bound its items).
  raster::AttrListPtr buildAttributes(const std::string& text, const std::vector<Segment>& segs,
                                      const TextStyle& base) const {
    raster::AttrListPtr list(pango_attr_list_new());
    splitLongText(list.get(), text);
    for (const auto& seg : segs) {
      if (seg.start >= seg.end) continue;
      auto add = [&](PangoAttribute* a) {
        a->start_index = static_cast<guint>(seg.start);
        a->end_index = static_cast<guint>(seg.end);
        pango_attr_list_insert(list.get(), a);
      };
      TextStyle s = resolvedStyle(seg.run);
      double fs = *s.fontSize;
      if (!sameFont(s, base)) add(pango_attr_font_desc_new(fontOf(seg.run)));
      if (seg.run >= 0 && runs[static_cast<std::size_t>(seg.run)].isPlaceholder) {
        for (const auto& p : placeholders) {
          if (p.run != seg.run) continue;
          PangoRectangle rect{0, -toPangoUnits(p.ascent), toPangoUnits(p.width),
                              toPangoUnits(p.ascent + p.descent)};
          add(pango_attr_shape_new(&rect, &rect));
        }
        continue;
      }
      Color c = *s.color;
      add(pango_attr_foreground_new(channel16(c.red()), channel16(c.green()), channel16(c.blue())));
      // Pango reads an alpha of 0 as "not set"; the smallest step is as good as invisible.
      add(pango_attr_foreground_alpha_new(std::max<std::uint16_t>(1, alpha16(c))));
      if (s.backgroundColor && !s.backgroundColor->isTransparent()) {
        Color b = *s.backgroundColor;
        add(pango_attr_background_new(channel16(b.red()), channel16(b.green()),
                                      channel16(b.blue())));
        add(pango_attr_background_alpha_new(alpha16(b)));
      }
      double ls = s.letterSpacing && std::isfinite(*s.letterSpacing)
                      ? std::clamp(*s.letterSpacing, -1e4, 1e4)
                      : 0;
      double ws = s.wordSpacing && std::isfinite(*s.wordSpacing)
                      ? std::clamp(*s.wordSpacing, -1e4, 1e4)
                      : 0;
      if (ls != 0) add(pango_attr_letter_spacing_new(toPangoUnits(ls)));
      if (ws != 0) {
        for (int i = seg.start; i < seg.end; ++i) {
          if (text[static_cast<std::size_t>(i)] != ' ') continue;
          PangoAttribute* a = pango_attr_letter_spacing_new(toPangoUnits(ls + ws));
          a->start_index = static_cast<guint>(i);
          a->end_index = static_cast<guint>(i + 1);
          pango_attr_list_change(list.get(), a);
        }
      }
      if (s.height && std::isfinite(*s.height) && *s.height > 0)
        add(pango_attr_line_height_new_absolute(
            std::max(1, toPangoUnits(std::min(fs * *s.height, 1e5)))));
      if (s.decoration && s.decoration->mask != 0) {
        const TextDecoration d = *s.decoration;
        Color dc = s.decorationColor.value_or(c);
        auto style = s.decorationStyle.value_or(TextDecorationStyle::solid);
        if (d.contains(TextDecoration::underline())) {
          PangoUnderline u = style == TextDecorationStyle::double_ ? PANGO_UNDERLINE_DOUBLE
                             : style == TextDecorationStyle::wavy  ? PANGO_UNDERLINE_ERROR
                                                                   : PANGO_UNDERLINE_SINGLE;
          add(pango_attr_underline_new(u));
          add(pango_attr_underline_color_new(channel16(dc.red()), channel16(dc.green()),
                                             channel16(dc.blue())));
        }
        if (d.contains(TextDecoration::overline())) {
          add(pango_attr_overline_new(PANGO_OVERLINE_SINGLE));
          add(pango_attr_overline_color_new(channel16(dc.red()), channel16(dc.green()),
                                            channel16(dc.blue())));
        }
        if (d.contains(TextDecoration::lineThrough())) {
          add(pango_attr_strikethrough_new(TRUE));
          add(pango_attr_strikethrough_color_new(channel16(dc.red()), channel16(dc.green()),
                                                 channel16(dc.blue())));
        }
      }
    }
    return list;
  }

  // Pango shapes what is left of an item again for each line it breaks the item into, which makes
  // a long run of one style (a URL, a pasted page) quadratic in its length. Attribute boundaries
  // end items, so a long text gets one every few hundred bytes, placed after a space where there
  // is one, else between two characters that form no cluster (no combining mark, joiner or
  // selector is cut off; a kerning pair or ligature there may be lost, once in a few hundred
  // characters). The attribute asks for what is the default anyway; short texts are left as they
  // are.
  static void splitLongText(PangoAttrList* list, const std::string& text) {
    if (text.size() <= kLongText) return;
    std::size_t start = 0;
    while (text.size() - start > kChunk) {
      std::size_t cut = chunkEnd(text, start);
      PangoAttribute* a = pango_attr_fallback_new(TRUE);
      a->start_index = static_cast<guint>(start);
      a->end_index = static_cast<guint>(cut);
      pango_attr_list_insert(list, a);
      start = cut;
    }
  }
  static constexpr std::size_t kLongText = 2048;
  static constexpr std::size_t kChunk = 256;

  // Code points that never join a neighbour into one cluster (kana voicing marks U+3099/U+309A do).
  static bool standsAlone(char32_t c) {
    return (c > 0x20 && c < 0x7F) || (c >= 0x3041 && c <= 0x3096) || (c >= 0x309B && c <= 0x30FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xFF01 && c <= 0xFF60);
  }
  // The end of the item starting at `start`: after the last space in the next kChunk bytes, else
  // the last split between two stand-alone characters; when there is neither, the next place
  // either is found further on (or the text's end).
  static std::size_t chunkEnd(const std::string& text, std::size_t start) {
    std::size_t limit = start + kChunk;
    std::size_t space = 0, between = 0;
    std::size_t i = start;
    char32_t previous = 0;
    while (i < text.size()) {
      std::size_t len = 1;
      char32_t c = decodeAt(text, i, len);
      len = std::min(len, text.size() - i);
      if (i > start) {
        if (previous == ' ' && c != ' ')
          space = i;
        else if (standsAlone(previous) && standsAlone(c))
          between = i;
      }
      if (i >= limit && (space || between)) break;
      previous = c;
      i += len;
    }
    // A space far back would make a short item: then the later split is better.
    if (space && (space >= start + kChunk / 2 || space >= between)) return space;
    if (between) return between;
    if (space) return space;
    return text.size();
  }

  // A guess at the width of bytes [start, end) on one line: most characters are narrower than
  // 0.7 em, wide ones take 1 em.
  static double roughWidthOf(const std::string& text, int start, int end, double fontSize) {
    double ems = 0;
    std::size_t i = static_cast<std::size_t>(start);
    while (i < static_cast<std::size_t>(end)) {
      std::size_t len = 1;
      ems += isWide(decodeAt(text, i, len)) ? 1.0 : 0.7;
      i += std::max<std::size_t>(1, std::min(len, static_cast<std::size_t>(end) - i));
    }
    return ems * fontSize;
  }

  PangoLayout* newLayout(const std::string& text, const std::vector<Segment>& segs) const {
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_auto_dir(layout, FALSE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    TextStyle base = resolvedStyle(-1);
    pango_layout_set_font_description(layout, fontOf(-1));
    bool rtl = style.textDirection == TextDirection::rtl;
    PangoAlignment align = PANGO_ALIGN_LEFT;
    switch (style.textAlign) {
      case TextAlign::left:
        align = PANGO_ALIGN_LEFT;
        break;
      case TextAlign::right:
        align = PANGO_ALIGN_RIGHT;
        break;
      case TextAlign::center:
        align = PANGO_ALIGN_CENTER;
        break;
      case TextAlign::justify:
        align = rtl ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT;
        pango_layout_set_justify(layout, TRUE);
        break;
      case TextAlign::start:
        align = rtl ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT;
        break;
      case TextAlign::end:
        align = rtl ? PANGO_ALIGN_LEFT : PANGO_ALIGN_RIGHT;
        break;
    }
    pango_layout_set_alignment(layout, align);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    raster::AttrListPtr attrs = buildAttributes(text, segs, base);
    pango_layout_set_attributes(layout, attrs.get());
    return layout;
  }

  // Keeps the first `keep` bytes of the text and, when asked, the ellipsis after them; laid out
  // at the paragraph's width, or on one line when `unbounded`.
  void makeCut(int keep, bool withEllipsis, bool unbounded = false) {
    keptBytes = keep;
    cutText = plain.substr(0, static_cast<std::size_t>(keep));
    cutSegments.clear();
    for (const auto& s : segments) {
      if (s.start >= keep) break;
      cutSegments.push_back({s.start, std::min(s.end, keep), s.run});
    }
    if (withEllipsis && style.ellipsis) {
      std::string mark = runtime::toValidUtf8(*style.ellipsis);
      mark.erase(std::remove(mark.begin(), mark.end(), '\0'), mark.end());
      int run = keep > 0 ? runAtByte(keep - 1) : (segments.empty() ? -1 : segments.front().run);
      if (run >= 0 && runs[static_cast<std::size_t>(run)].isPlaceholder) run = -1;
      cutSegments.push_back({keep, keep + static_cast<int>(mark.size()), run});
      cutText += mark;
    }
    cut.reset(newLayout(cutText, cutSegments));
    setLayoutWidth(cut.get(), unbounded ? kInfinity : layoutWidth);
    ++fonts->shapings;
  }

  // The byte offsets in [start, end] where a cut may go (cursor positions), `start` first.
  std::vector<int> cutCandidates(const PangoLogAttr* attrs, int nAttrs, int start, int end) const {
    std::vector<int> candidates;
    int charIndex = 0;
    std::size_t i = 0;
    while (static_cast<int>(i) <= end) {
      int b = static_cast<int>(i);
      if (b >= start && charIndex < nAttrs && attrs[charIndex].is_cursor_position)
        candidates.push_back(b);
      if (i >= plain.size()) break;
      std::size_t len = 1;
      decodeAt(plain, i, len);
      i += std::min(len, plain.size() - i);
      ++charIndex;
    }
    if (candidates.empty() || candidates.front() != start)
      candidates.insert(candidates.begin(), start);
    return candidates;
  }

  // Fits as much text as the width allows on line `index` before the ellipsis. The line may take
  // more than it held when broken at words (up to the next line break), cut inside a word.
  void ellipsize(int index, int start, int end) {
    while (static_cast<std::size_t>(end) < plain.size() && !breakAt(plain, end)) ++end;
    int nAttrs = 0;
    const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(full(), &nAttrs);
    const std::vector<int> candidates = cutCandidates(attrs, nAttrs, start, end);
    // Where the uncut line's own glyphs say the ellipsis will go.
    const std::size_t n = candidates.size();
    std::size_t guess = 1;
    PangoLayoutLine* line = pango_layout_get_line_readonly(full(), index);
    if (n > 1 && line && std::isfinite(layoutWidth)) {
      const int lineEnd = line->start_index + line->length;
      const auto widthTo = [&](int k) {
        auto ranges = xRanges(line, start, std::min(keepFor(start, k), lineEnd));
        if (ranges.empty()) return 0.0;
        auto [a, b] = span(ranges);
        return b - a;
      };
      std::size_t onLine = 0;
      while (onLine + 1 < n && candidates[onLine + 1] <= lineEnd) ++onLine;
      // The mark takes about a character's room.
      const double mark = onLine > 0 ? widthTo(candidates[onLine]) / double(onLine) : 0;
      while (guess + 1 <= onLine && widthTo(candidates[guess + 1]) + mark <= layoutWidth) ++guess;
    }
    cutAtBest(index, start, candidates, guess);
  }

  int keepFor(int start, int k) const { return trimTrailingSpaces(plain, start, k); }

  // Characters whose cursor positions Pango takes from the default rules alone and which lay out
  // on one line in a run's order: Latin, Greek, Cyrillic, punctuation, symbols, CJK and emoji
  // (no tab, line break or direction control).
  static bool measurable(char32_t c) {
    if (c == 0x2028 || c == 0x2029 || (c >= 0x200E && c <= 0x200F) ||
        (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069))
      return false;
    return (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c < 0x0590) || (c >= 0x1E00 && c < 0x2C00) ||
           isWide(c) || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0x1F000 && c < 0x1FB00) ||
           (c >= 0xE0020 && c <= 0xE007F);
  }

  static std::string keyOf(const PangoFontDescription* desc) {
    char* name = pango_font_description_to_string(desc);
    std::string key = name ? name : "";
    g_free(name);
    return key;
  }

  // The left edge, in Pango units, of each character of a one-line ellipsised text (by its first
  // byte; -1 elsewhere) from the widths of its words measured alone, up to where the text runs
  // well past `width`; empty when the text is not known to run past it so (not even roughly, or
  // not by the words' widths) or may lay out otherwise than its words alone (spaced, with
  // placeholders, breaks or other scripts, or long enough to be shaped in pieces). Words join with
  // little effect on their widths (a kerning pair, a space's font), far less than the margin of two
  // em.
  std::vector<long long> measuredEdges(double width) {
    if (!fonts->shareWordWidths || !style.ellipsis || (style.maxLines && *style.maxLines > 1) ||
        !std::isfinite(width) || width <= 0 || roughWidth <= width || spaced ||
        !placeholders.empty() || plain.size() > kLongText)
      return {};
    for (std::size_t i = 0; i < plain.size();) {
      std::size_t len = 1;
      if (!measurable(decodeAt(plain, i, len))) return {};
      i += std::max<std::size_t>(1, len);
    }
    double largest = 0;
    for (const auto& seg : segments) largest = std::max(largest, *resolvedStyle(seg.run).fontSize);
    const long long limit = toPangoUnits(width) + toPangoUnits(2 * largest);
    std::vector<long long> edges(plain.size() + 1, -1);
    std::vector<raster::PangoWordWidths::Handle> used;
    long long x = 0;
    for (const auto& seg : segments) {
      if (seg.start >= seg.end) continue;
      const PangoFontDescription* desc = fontOf(seg.run);
      const std::string& fontKey = fontKeyOf(seg.run);
      std::size_t i = static_cast<std::size_t>(seg.start);
      const std::size_t end = static_cast<std::size_t>(seg.end);
      while (i < end) {
        // A word: one wide character or digit (the parts of names and counts that rows share),
        // or a run of others, with the spaces after it.
        std::size_t j = i, len = 1;
        char32_t c = decodeAt(plain, j, len);
        const auto alone = [](char32_t ch) { return isWide(ch) || (ch >= '0' && ch <= '9'); };
        if (!isSpaceChar(c) && alone(c)) {
          j += len;
        } else {
          while (j < end && !isSpaceChar(c) && !alone(c)) {
            j += len;
            if (j < end) c = decodeAt(plain, j, len);
          }
        }
        while (j < end && isSpaceChar(decodeAt(plain, j, len))) j += len;
        j = std::min(j, end);
        auto word =
            fonts->words.measure(context, desc, fontKey, std::string_view(plain).substr(i, j - i));
        if (!word) return {};
        used.push_back(word);
        for (int advance : word->advances) {
          if (i >= j) return {};
          edges[i] = x;
          x += advance;
          decodeAt(plain, i, len);
          i += len;
        }
        if (i != j) return {};
        edges[i] = x;
        if (x > limit) {
          measuredWords = std::move(used);
          return edges;
        }
      }
    }
    measuredWords = std::move(used);
    return {};
  }

  // The byte offset of every character and the text's end when each character is a cluster of
  // its own (a space, or one that joins no neighbour): every one of them is a cursor position by
  // Pango's rules, which need not be run. Else the positions those rules find.
  std::vector<int> everyCharacterCandidates() const {
    const int end = static_cast<int>(plain.size());
    std::vector<int> candidates;
    candidates.reserve(plain.size() + 1);
    for (std::size_t i = 0; i < plain.size();) {
      std::size_t len = 1;
      const char32_t c = decodeAt(plain, i, len);
      if (!(c == ' ' || c == 0xB7 || standsAlone(c))) {
        const int chars = static_cast<int>(g_utf8_strlen(plain.data(), end));
        std::vector<PangoLogAttr> attrs(static_cast<std::size_t>(chars) + 1);
        pango_get_log_attrs(plain.data(), end, style.textDirection == TextDirection::rtl ? 1 : 0,
                            fonts->language, attrs.data(), chars + 1);
        return cutCandidates(attrs.data(), chars + 1, 0, end);
      }
      candidates.push_back(static_cast<int>(i));
      i += std::max<std::size_t>(1, len);
    }
    candidates.push_back(end);
    return candidates;
  }

  // Cuts the one line of an ellipsised text that runs past the width, as `ellipsize` does, from
  // the measured `edges`: the text need not be shaped whole first.
  void ellipsizeMeasured(const std::vector<long long>& edges) {
    const int end = static_cast<int>(plain.size());
    const std::vector<int> candidates = everyCharacterCandidates();
    const long long limit = toPangoUnits(layoutWidth);
    // The mark, in the style of the text where the width runs out.
    int past = 0;
    while (past < end && (edges[static_cast<std::size_t>(past)] < 0 ||
                          edges[static_cast<std::size_t>(past)] <= limit))
      ++past;
    long long mark = 0;
    std::string text = runtime::toValidUtf8(*style.ellipsis);
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
    if (!text.empty()) {
      const int run = runAtByte(std::max(0, past - 1));
      if (auto word = fonts->words.measure(context, fontOf(run), fontKeyOf(run), text)) {
        for (int advance : word->advances) mark += advance;
        measuredWords.push_back(std::move(word));
      }
    }
    const auto fitsMeasured = [&](int k) {
      const long long e = edges[static_cast<std::size_t>(keepFor(0, k))];
      return e >= 0 && e + mark <= limit;
    };
    std::size_t guess = 1;
    while (guess + 1 < candidates.size() && fitsMeasured(candidates[guess + 1])) ++guess;
    // A left-aligned cut on one line within the width is the cut Pango would lay out at the
    // width, and one past the width would not fit there either: cuts are tried on one line,
    // where one past the width is shaped once instead of again where Pango breaks it. A mark
    // with spaces is left to the width (Pango may hang them past its end).
    bool unbounded = startsAtLeftEdge();
    for (std::size_t i = 0; unbounded && i < text.size();) {
      std::size_t len = 1;
      const char32_t c = decodeAt(text, i, len);
      unbounded = !isSpaceChar(c) && !isBreakChar(c) && c >= 0x20;
      i += std::max<std::size_t>(1, len);
    }
    // Cut on one line, a cut's width is what its shaping found; the next cut is wider by the
    // measured width of the characters it keeps more. Past the width by more than words joined
    // otherwise than measured alone may take back (kerning pairs with the mark and between words,
    // a glyph's rounding: under a quarter of an em in every text tried), it would not fit either
    // and is not shaped to tell.
    double largest = 0;
    for (const auto& seg : segments) largest = std::max(largest, *resolvedStyle(seg.run).fontSize);
    const long long margin = toPangoUnits(largest / 2);
    const auto knownPast = [&](int fittedKeep, double fittedWidth, int keep) {
      const long long from = edges[static_cast<std::size_t>(fittedKeep)],
                      to = edges[static_cast<std::size_t>(keep)];
      return from >= 0 && to >= from && toPangoUnits(fittedWidth) + (to - from) > limit + margin;
    };
    cutAtBest(0, 0, candidates, guess, unbounded, unbounded ? KnownPast(knownPast) : KnownPast());
  }

  // Whether a cut keeping `keep` bytes is known not to fit from the last that fitted (the bytes
  // it kept and its width), without being shaped.
  using KnownPast = std::function<bool(int fittedKeep, double fittedWidth, int keep)>;

  // Cuts at the last of the candidates that fits, as a bisection of them finds it (the first is
  // taken to fit), searched from `guess`: a cut takes about two shapings when the guess is right
  // instead of one for each halving.
  void cutAtBest(int index, int start, const std::vector<int>& candidates, std::size_t guess,
                 bool unbounded = false, const KnownPast& knownPast = {}) {
    // The last cut that fitted, kept so that the answer need not be shaped again.
    struct Cut {
      raster::GObjectPtr<PangoLayout> layout;
      std::string text;
      std::vector<Segment> segments;
      int kept = 0;
    };
    std::optional<Cut> fitted;
    int fittedKeep = -1;
    double fittedWidth = 0;
    // The text the last cut that did not fit kept, so that it is not shaped again.
    int pastKeep = -1;
    auto fits = [&](int k) {
      const int keep = keepFor(start, k);
      // Candidates a space apart keep the same text.
      if (fitted && keep == fittedKeep) return true;
      if (keep == pastKeep) return false;
      if (fitted && knownPast && knownPast(fittedKeep, fittedWidth, keep)) return false;
      makeCut(keep, true, unbounded);
      pastKeep = keep;
      if (pango_layout_get_line_count(cut.get()) > index + 1) return false;
      const double width = widestLastLine();
      if (std::isfinite(layoutWidth) && width > layoutWidth + 1e-6) return false;
      pastKeep = -1;
      fitted = Cut{std::move(cut), std::move(cutText), std::move(cutSegments), keptBytes};
      fittedKeep = keep;
      fittedWidth = width;
      return true;
    };
    const std::size_t n = candidates.size();
    std::size_t lo = 0, hi = n;  // lo fits (or is the first), hi does not (or is past the end)
    if (n > 1) {
      guess = std::min(guess, n - 1);
      if (fits(candidates[guess])) {
        lo = guess;
        for (std::size_t step = 1; lo + step < hi; step *= 2) {
          if (!fits(candidates[lo + step])) {
            hi = lo + step;
            break;
          }
          lo += step;
        }
      } else {
        hi = guess;
        for (std::size_t step = 1; hi - lo > step; step *= 2) {
          if (fits(candidates[hi - step])) {
            lo = hi - step;
            break;
          }
          hi -= step;
        }
      }
      while (hi - lo > 1) {
        std::size_t mid = (lo + hi) / 2;
        if (fits(candidates[mid]))
          lo = mid;
        else
          hi = mid;
      }
    }
    if (fitted && fittedKeep == keepFor(start, candidates[lo])) {
      cut = std::move(fitted->layout);
      cutText = std::move(fitted->text);
      cutSegments = std::move(fitted->segments);
      keptBytes = fitted->kept;
      return;
    }
    makeCut(keepFor(start, candidates[lo]), true, unbounded);
  }

  double widestLastLine() const {
    PangoLayoutLine* line =
        pango_layout_get_line_readonly(cut.get(), pango_layout_get_line_count(cut.get()) - 1);
    if (!line) return 0;
    int end = trimTrailingSpaces(cutText, line->start_index, line->start_index + line->length);
    auto ranges = xRanges(line, line->start_index, end);
    if (ranges.empty()) return 0;
    auto [a, b] = span(ranges);
    return b - a;
  }

  // Whether the lines laid out now are also those at `width`: nothing was wrapped or cut, every
  // line fits and lines start at the left edge whatever the width. A label laid out at the width
  // it may take and then at the width it needs is then shaped once.
  bool keepsLinesAt(double width) const {
    return laidOut && !cut && !softWrapped && longest <= width && startsAtLeftEdge();
  }
  // Whether lines start at the left edge whatever the width (Pango aligns them left).
  bool startsAtLeftEdge() const {
    bool rtl = style.textDirection == TextDirection::rtl;
    switch (style.textAlign) {
      case TextAlign::left:
        return true;
      case TextAlign::start:
      case TextAlign::justify:
        return !rtl;
      case TextAlign::end:
        return rtl;
      default:
        return false;
    }
  }

  // Pango shapes a text twice when it lays it out at a width, once without one. When every line
  // of the text laid out without a width fits in `width`, Pango would break it into the same
  // lines at that width with the same glyphs, and left-aligned lines sit where they would: the
  // layout without a width is kept (answers whether it was). Letter spacing is measured before
  // Pango trims it at line ends, so spaced text is left to Pango; so is a text that is likely too
  // wide, which would be shaped a third time.
  bool fitsWithoutWidth(double width) {
    if (!std::isfinite(width) || spaced || roughWidth > width || !startsAtLeftEdge()) return false;
    setLayoutWidth(full(), kInfinity);
    ++fonts->shapings;
    const int limit = std::max(0, toPangoUnits(width));
    for (GSList* l = pango_layout_get_lines_readonly(full()); l; l = l->next) {
      PangoRectangle logical;
      pango_layout_line_get_extents(static_cast<PangoLayoutLine*>(l->data), nullptr, &logical);
      if (logical.width > limit) return false;
    }
    return true;
  }

  void layout(double width) {
    if (std::isnan(width) || width < 0) width = 0;
    if (laidOut && width == layoutWidth) return;
    if (keepsLinesAt(width)) {
      layoutWidth = width;
      return;
    }
    layoutWidth = width;
    cut.reset();
    cutText.clear();
    cutSegments.clear();
    keptBytes = static_cast<int>(plain.size());
    cutAtBreak = false;
    exceeded = false;
    if (const std::vector<long long> edges = measuredEdges(width); !edges.empty()) {
      exceeded = true;
      ellipsizeMeasured(edges);
      collectLines();
      laidOut = true;
      return;
    }
    if (!fitsWithoutWidth(width)) {
      setLayoutWidth(full(), width);
      ++fonts->shapings;
    }

    std::optional<int> maxLines = style.maxLines;
    if (style.ellipsis && !maxLines) maxLines = 1;
    if (maxLines && *maxLines < 1) maxLines = 1;
    int count = pango_layout_get_line_count(full());
    if (maxLines && count > *maxLines) {
      exceeded = true;
      PangoLayoutLine* line = pango_layout_get_line_readonly(full(), *maxLines - 1);
      int start = line->start_index, end = line->start_index + line->length;
      if (style.ellipsis)
        ellipsize(*maxLines - 1, start, end);
      else
        makeCut(end, false);
      cutAtBreak = breakAt(plain, end);
    } else if (style.ellipsis && count > 0 && std::isfinite(width)) {
      // Only a single character wider than the line overflows it.
      PangoLayoutLine* line = pango_layout_get_line_readonly(full(), count - 1);
      int end = trimTrailingSpaces(plain, line->start_index, line->start_index + line->length);
      auto ranges = xRanges(line, line->start_index, end);
      if (!ranges.empty()) {
        auto [a, b] = span(ranges);
        if (b - a > width + 1e-6) {
          exceeded = true;
          ellipsize(count - 1, line->start_index, line->start_index + line->length);
        }
      }
    }
    collectLines();
    laidOut = true;
    // Without a wrap the lines are those of the unbounded layout: the widest is the widest of all.
    if (!cut && !softWrapped && !maxIntrinsic) maxIntrinsic = longest;
  }

  void collectLines() {
    lines.clear();
    PangoLayout* d = display();
    const std::string& text = displayText();
    raster::LayoutIterPtr it(pango_layout_get_iter(d));
    do {
      PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it.get());
      PangoRectangle logical;
      pango_layout_iter_get_line_extents(it.get(), nullptr, &logical);
      LineInfo li;
      li.line = line;
      li.start = line->start_index;
      li.end = line->start_index + line->length;
      li.top = fromPangoUnits(logical.y);
      li.bottom = fromPangoUnits(logical.y + logical.height);
      li.baseline = fromPangoUnits(pango_layout_iter_get_baseline(it.get()));
      int trimmed = trimTrailingSpaces(text, li.start, li.end);
      auto ranges = xRanges(line, li.start, trimmed);
      if (!ranges.empty()) {
        auto [a, b] = span(ranges);
        li.left = a;
        li.width = b - a;
      } else {
        li.left = fromPangoUnits(logical.x);
      }
      li.hardBreak = breakAt(text, li.end);
      lines.push_back(li);
    } while (pango_layout_iter_next_line(it.get()));
    if (!lines.empty() && lines.back().start == lines.back().end && lines.back().start > 0 &&
        breakAt(text, lines.back().start - 1))
      lines.back().hardBreak = true;
    if (cut && !lines.empty()) lines.back().hardBreak = cutAtBreak;
    PangoRectangle logical;
    pango_layout_get_extents(d, nullptr, &logical);
    height = fromPangoUnits(logical.height);
    longest = 0;
    softWrapped = false;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
      softWrapped = softWrapped || !lines[i].hardBreak;
    for (const auto& l : lines) longest = std::max(longest, l.width);
  }

  const LineInfo* lineAtY(double y) const {
    if (lines.empty()) return nullptr;
    for (const auto& l : lines)
      if (y < l.bottom) return &l;
    return &lines.back();
  }

  const std::vector<WordAtom>& atoms() const {
    if (wordAtoms) return *wordAtoms;
    std::vector<WordAtom> out;
    int offset = 0;
    for (auto& g : runtime::graphemes(plain)) {
      std::size_t len = 0;
      char32_t c = decodeAt(g, 0, len);
      WordAtom a;
      a.start16 = offset;
      a.len16 = static_cast<int>(runtime::utf16Length(g));
      a.newline = g == "\r\n" || isBreakChar(c);
      a.space = !a.newline && g.size() == len && isSpaceChar(c);
      a.wide = isWide(c);
      a.placeholder = g == kObjectReplacement;
      offset += a.len16;
      out.push_back(a);
    }
    wordAtoms = std::move(out);
    return *wordAtoms;
  }
};

PangoParagraph::PangoParagraph(std::shared_ptr<raster::PangoFonts> fonts,
                               const ParagraphStyle& style, std::vector<ParagraphRun> runs)
    : impl_(std::make_unique<Impl>(std::move(fonts), style, std::move(runs))) {}

PangoParagraph::~PangoParagraph() = default;

void PangoParagraph::layout(double width) { impl_->layout(width); }
bool PangoParagraph::keepsLinesAt(double width) const {
  return !std::isnan(width) && width >= 0 && impl_->keepsLinesAt(width);
}

double PangoParagraph::width() const {
  return std::isfinite(impl_->layoutWidth) ? impl_->layoutWidth : impl_->longest;
}
double PangoParagraph::height() const { return impl_->height; }
double PangoParagraph::longestLine() const { return impl_->longest; }

double PangoParagraph::minIntrinsicWidth() const {
  if (!impl_->minIntrinsic) {
    raster::GObjectPtr<PangoLayout> copy(pango_layout_copy(impl_->full()));
    ++impl_->fonts->shapings;
    if (impl_->plain.size() > Impl::kLongText) {
      // One line per piece would shape a long text once per piece: measure the pieces on one line.
      pango_layout_set_width(copy.get(), -1);
      impl_->minIntrinsic = widestUnbreakable(copy.get());
    } else {
      // Breaking at every opportunity leaves the longest unbreakable piece as the widest line.
      pango_layout_set_wrap(copy.get(), PANGO_WRAP_WORD);
      pango_layout_set_width(copy.get(), 1);
      impl_->minIntrinsic = widestLine(copy.get());
    }
  }
  return *impl_->minIntrinsic;
}

double PangoParagraph::maxIntrinsicWidth() const {
  if (!impl_->maxIntrinsic) {
    raster::GObjectPtr<PangoLayout> copy(pango_layout_copy(impl_->full()));
    ++impl_->fonts->shapings;
    pango_layout_set_width(copy.get(), -1);
    impl_->maxIntrinsic = widestLine(copy.get());
  }
  return *impl_->maxIntrinsic;
}

double PangoParagraph::alphabeticBaseline() const {
  return impl_->lines.empty() ? 0 : impl_->lines[0].baseline;
}
double PangoParagraph::ideographicBaseline() const {
  return impl_->lines.empty() ? 0 : impl_->lines[0].bottom;
}
bool PangoParagraph::didExceedMaxLines() const { return impl_->exceeded; }

std::vector<LineMetrics> PangoParagraph::computeLineMetrics() const {
  std::vector<LineMetrics> out;
  int n = 0;
  for (const auto& l : impl_->lines) {
    LineMetrics m;
    m.hardBreak = l.hardBreak;
    m.ascent = l.baseline - l.top;
    m.descent = l.bottom - l.baseline;
    m.height = l.bottom - l.top;
    m.width = l.width;
    m.left = l.left;
    m.baseline = l.baseline;
    m.lineNumber = n++;
    m.startIndex = impl_->to16(l.start);
    m.endIndex = impl_->to16(l.end);
    out.push_back(m);
  }
  return out;
}

std::vector<TextBox> PangoParagraph::getBoxesForRange(int start, int end) const {
  std::vector<TextBox> out;
  if (end <= start) return out;
  int b0 = impl_->toByte(start), b1 = impl_->toByte(end);
  TextDirection dir = impl_->style.textDirection;
  for (const auto& l : impl_->lines) {
    int s = std::max(b0, l.start), e = std::min(b1, l.end);
    if (s >= e) continue;
    auto ranges = xRanges(l.line, s, e);
    std::sort(ranges.begin(), ranges.end());
    std::optional<Rect> box;
    for (const auto& [x0, x1] : ranges) {
      Rect r = Rect::fromLTRB(x0, l.top, x1, l.bottom);
      if (box && std::abs(box->right - x0) < 1e-6) {
        box = box->expandToInclude(r);
      } else {
        if (box) out.push_back({*box, dir});
        box = r;
      }
    }
    if (box) out.push_back({*box, dir});
  }
  return out;
}

std::vector<TextBox> PangoParagraph::getBoxesForPlaceholders() const {
  std::vector<TextBox> out;
  if (!impl_->laidOut) return out;
  PangoLayout* d = impl_->display();
  for (const auto& p : impl_->placeholders) {
    if (p.byte >= impl_->keptBytes) continue;
    PangoRectangle pos;
    pango_layout_index_to_pos(d, p.byte, &pos);
    int lineNo = 0, x = 0;
    pango_layout_index_to_line_x(d, p.byte, FALSE, &lineNo, &x);
    if (lineNo < 0 || static_cast<std::size_t>(lineNo) >= impl_->lines.size()) continue;
    double baseline = impl_->lines[static_cast<std::size_t>(lineNo)].baseline;
    double x0 = fromPangoUnits(pos.x), x1 = fromPangoUnits(pos.x + pos.width);
    out.push_back({Rect::fromLTRB(std::min(x0, x1), baseline - p.ascent, std::max(x0, x1),
                                  baseline + p.descent)});
  }
  return out;
}

TextPosition PangoParagraph::getPositionForOffset(Offset offset) const {
  const LineInfo* line = impl_->lineAtY(offset.dy);
  if (!line) return {0};
  // Past either end of a left-to-right line: its ends (Pango would stop before the last
  // character of a wrapped line).
  if (impl_->style.textDirection == TextDirection::ltr) {
    if (offset.dx <= line->left) return {impl_->to16(line->start), TextAffinity::downstream};
    if (offset.dx >= line->left + line->width)
      return {impl_->to16(line->end),
              line->hardBreak ? TextAffinity::downstream : TextAffinity::upstream};
  }
  double y = (line->top + line->bottom) / 2;
  int index = 0, trailing = 0;
  pango_layout_xy_to_index(impl_->display(), toPangoUnits(offset.dx), toPangoUnits(y), &index,
                           &trailing);
  const std::string& text = impl_->displayText();
  std::size_t byte = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(text.size())));
  for (int t = 0; t < trailing && byte < text.size(); ++t) {
    std::size_t len = 1;
    decodeAt(text, byte, len);
    byte = std::min(text.size(), byte + len);
  }
  int b = std::clamp(static_cast<int>(byte), line->start, line->end);
  TextAffinity affinity =
      b >= line->end && !line->hardBreak ? TextAffinity::upstream : TextAffinity::downstream;
  return {impl_->to16(b), affinity};
}

TextRange PangoParagraph::getWordBoundary(TextPosition pos) const {
  const auto& atoms = impl_->atoms();
  if (atoms.empty()) return {0, 0};
  std::size_t idx = 0;
  while (idx < atoms.size() && atoms[idx].start16 + atoms[idx].len16 <= pos.offset) ++idx;
  if (idx >= atoms.size()) idx = atoms.size() - 1;
  bool space = atoms[idx].space;
  auto same = [&](const WordAtom& a) {
    return !a.newline && a.space == space && !a.wide && !a.placeholder;
  };
  if (!same(atoms[idx])) return {atoms[idx].start16, atoms[idx].start16 + atoms[idx].len16};
  std::size_t b = idx, e = idx;
  while (b > 0 && same(atoms[b - 1])) --b;
  while (e + 1 < atoms.size() && same(atoms[e + 1])) ++e;
  return {atoms[b].start16, atoms[e].start16 + atoms[e].len16};
}

TextRange PangoParagraph::getLineBoundary(TextPosition pos) const {
  for (const auto& l : impl_->lines) {
    int s = impl_->to16(l.start), e = impl_->to16(l.end);
    if (pos.offset >= s && pos.offset <= e) return {s, e};
  }
  return {pos.offset, pos.offset};
}

std::vector<Paragraph::PaintedRun> PangoParagraph::paintedRuns() const {
  std::vector<PaintedRun> out;
  const std::string& text = impl_->displayText();
  for (const auto& l : impl_->lines) {
    int lastRun = -2;
    for (const auto& seg : impl_->displaySegments()) {
      int s = std::max(seg.start, l.start), e = std::min(seg.end, l.end);
      if (s >= e) continue;
      if (seg.run >= 0 && impl_->runs[static_cast<std::size_t>(seg.run)].isPlaceholder) {
        lastRun = -2;
        continue;
      }
      auto ranges = xRanges(l.line, s, e);
      if (ranges.empty()) continue;
      auto [x0, x1] = span(ranges);
      Rect r = Rect::fromLTRB(x0, l.top, x1, l.bottom);
      std::string piece = text.substr(static_cast<std::size_t>(s), static_cast<std::size_t>(e - s));
      if (seg.run == lastRun && !out.empty()) {
        out.back().text += piece;
        out.back().rect = out.back().rect.expandToInclude(r);
      } else {
        out.push_back({piece, impl_->resolvedStyle(seg.run), r, l.baseline});
        lastRun = seg.run;
      }
    }
  }
  return out;
}

const std::string& PangoParagraph::plainText() const { return impl_->plain; }

std::string PangoParagraph::visibleText() const {
  std::string out;
  const std::string& text = impl_->displayText();
  bool first = true;
  for (const auto& l : impl_->lines) {
    if (!first) out += "\n";
    first = false;
    out +=
        text.substr(static_cast<std::size_t>(l.start), static_cast<std::size_t>(l.end - l.start));
  }
  return out;
}

void PangoParagraph::paint(cairo_t* cr, Offset offset) const {
  if (!cr || !impl_->laidOut || !std::isfinite(offset.dx) || !std::isfinite(offset.dy)) return;
  cairo_save(cr);
  cairo_translate(cr, offset.dx, offset.dy);
  const auto glyphs = raster::layoutGlyphs(impl_->display());
  if (!glyphs || !raster::drawLayoutGlyphs(cr, *glyphs))
    pango_cairo_show_layout(cr, impl_->display());
  cairo_restore(cr);
}

void PangoParagraph::takeGlyphs() const {
  if (impl_->laidOut) raster::layoutGlyphs(impl_->display());
}

bool PangoParagraph::paintTakenGlyphs(cairo_t* cr, Offset offset) const {
  if (!cr || !impl_->laidOut || !std::isfinite(offset.dx) || !std::isfinite(offset.dy)) return true;
  const auto glyphs = raster::takenLayoutGlyphs(impl_->display());
  if (!glyphs || glyphs->onlyPango) return false;
  cairo_save(cr);
  cairo_translate(cr, offset.dx, offset.dy);
  const bool drawn = raster::drawLayoutGlyphs(cr, *glyphs);
  cairo_restore(cr);
  return drawn;
}

std::optional<std::vector<Rect>> PangoParagraph::glyphRunInks() const {
  std::vector<Rect> inks;
  if (!impl_->laidOut) return inks;
  for (int run = -1; run < static_cast<int>(impl_->runs.size()); ++run) {
    const TextStyle s = impl_->resolvedStyle(run);
    if ((s.backgroundColor && !s.backgroundColor->isTransparent()) ||
        (s.decoration && s.decoration->mask != 0))
      return std::nullopt;
  }
  raster::LayoutIterPtr it(pango_layout_get_iter(impl_->display()));
  do {
    if (!pango_layout_iter_get_run_readonly(it.get())) continue;
    PangoRectangle ink;
    pango_layout_iter_get_run_extents(it.get(), &ink, nullptr);
    if (ink.width > 0 && ink.height > 0)
      inks.push_back(Rect::fromLTWH(static_cast<double>(ink.x) / PANGO_SCALE,
                                    static_cast<double>(ink.y) / PANGO_SCALE,
                                    static_cast<double>(ink.width) / PANGO_SCALE,
                                    static_cast<double>(ink.height) / PANGO_SCALE));
  } while (pango_layout_iter_next_run(it.get()));
  return inks;
}

std::string PangoParagraph::fontFamilyAt(int offset) const {
  if (!impl_->laidOut) return "";
  int byte = impl_->toByte(offset);
  if (byte >= impl_->keptBytes) return "";
  raster::LayoutIterPtr it(pango_layout_get_iter(impl_->display()));
  do {
    PangoLayoutRun* run = pango_layout_iter_get_run_readonly(it.get());
    if (!run || byte < run->item->offset || byte >= run->item->offset + run->item->length) continue;
    if (!run->item->analysis.font) return "";
    raster::FontDescriptionPtr desc(pango_font_describe(run->item->analysis.font));
    const char* family = pango_font_description_get_family(desc.get());
    return family ? family : "";
  } while (pango_layout_iter_next_run(it.get()));
  return "";
}

std::vector<char32_t> PangoParagraph::missingGlyphs() const {
  return impl_->laidOut ? raster::charactersWithoutGlyph(impl_->display())
                        : std::vector<char32_t>{};
}

}  // namespace ui
