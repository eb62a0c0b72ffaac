// Glyphs composited by the text drawer must leave the bytes pango_cairo_show_layout leaves on
// the same context, for every script, size, colour, position, transform and clip; where it
// cannot be sure of that it must say so and draw nothing.
#include "platform/ui_raster/glyph_drawer.hpp"

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui_raster/layout_glyphs.hpp"
#include "platform/ui_raster/pango_fonts.hpp"
#include "platform/ui_raster/raster_handles.hpp"

namespace ui::raster::glyph_drawer_test {
namespace {

// Describes one drawing of a text and what the drawer should make of it. makeLayout turns the font
// and text fields into a Pango layout, draw puts that layout on a fresh image by either route, and
// firstDifference compares the two images. Fields left out keep their defaults, so a table entry
// names only what it varies. The threaded test uses the same fields for its layout but sets up its
// own contexts, outside draw.
struct Case {
  const char* name;
  std::string text;
  const char* family = "Noto Sans";
  // In logical pixels, before the ratio scales it: 14 at a ratio of 3 makes glyphs of 42 device
  // pixels.
  double size = 14;
  double ratio = 3;
  double x = 10, y = 6;  // logical pixels
  bool italic = false;
  PangoWeight weight = PANGO_WEIGHT_NORMAL;
  // A colour attribute over the text (0: the context's source, 0x80000000 and below with alpha).
  std::uint32_t argb = 0;
  double source[4] = {0.1, 0.2, 0.3, 1};
  bool opaqueTarget = false;
  int clip[4] = {0, 0, 0, 0};  // device pixels, x y w h; none when empty
  int letterSpacing = 0;       // Pango units
  int rise = 0;                // Pango units
  int width = 0;               // wraps at this many logical pixels when set
  bool underline = false;
  bool group = false;  // drawn into a group pushed on the context
  // When false, the drawer must decline and the test fails if it draws after all, so a case has to
  // change once the drawer learns to handle it.
  bool exact = true;   // the drawer draws it itself
};

// Device pixels. A row of 700 four-byte pixels takes 2800 bytes, which firstDifference relies on
// when it turns a byte offset back into a position.
constexpr int kWidth = 700, kHeight = 300;

// Builds the layout in logical units and leaves ratio, position, clip and source to draw. The
// caller owns the result, and the same layout can serve both routes.
GObjectPtr<PangoLayout> makeLayout(PangoContext* context, const Case& c) {
  GObjectPtr<PangoLayout> layout(pango_layout_new(context));
  FontDescriptionPtr desc(pango_font_description_new());
  pango_font_description_set_family(desc.get(), c.family);
  // An absolute size is not in points, so no font resolution enters into it and only the context's
  // scale decides the pixels.
  pango_font_description_set_absolute_size(desc.get(), c.size * PANGO_SCALE);
  pango_font_description_set_style(desc.get(), c.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_font_description_set_weight(desc.get(), c.weight);
  pango_layout_set_font_description(layout.get(), desc.get());
  // The length is in bytes of UTF-8, not in characters.
  pango_layout_set_text(layout.get(), c.text.data(), static_cast<int>(c.text.size()));
  // Without this call a layout has no width and does not wrap. A width of 150 is passed as 150 *
  // 1024 = 153600 Pango units.
  if (c.width > 0) pango_layout_set_width(layout.get(), c.width * PANGO_SCALE);
  AttrListPtr attrs(pango_attr_list_new());
  // Only an argb of exactly 0 means no attribute; 0x00FF0000 is not 0, so its colour and its zero
  // alpha are both set.
  if (c.argb) {
    auto channel = [&](int shift) {
      // Multiplying by 257 spreads 8 bits over 16 with both ends exact: 0xFF becomes 0xFFFF, and
      // 0x80 becomes 0x8080.
      return static_cast<guint16>(((c.argb >> shift) & 0xFF) * 257);
    };
    // The list takes ownership of each attribute inserted. A new attribute covers the whole text
    // unless its indices are changed.
    pango_attr_list_insert(attrs.get(),
                           pango_attr_foreground_new(channel(16), channel(8), channel(0)));
    if ((c.argb >> 24) != 0xFF)
      pango_attr_list_insert(attrs.get(), pango_attr_foreground_alpha_new(channel(24)));
  }
  if (c.letterSpacing)
    pango_attr_list_insert(attrs.get(), pango_attr_letter_spacing_new(c.letterSpacing));
  if (c.rise) {
    PangoAttribute* rise = pango_attr_rise_new(c.rise);
    // Only the first half is raised, so the text has two baselines. The indices count bytes:
    // "E=mc2 H2O x_n" has 13, so bytes 0 to 5, "E=mc2 ", rise. Text that is not ASCII could be cut
    // inside a character here.
    rise->start_index = 0;
    rise->end_index = static_cast<guint>(c.text.size() / 2);
    pango_attr_list_insert(attrs.get(), rise);
  }
  if (c.underline)
    pango_attr_list_insert(attrs.get(), pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  // The layout keeps its own reference to the list, so attrs may let go of it on return.
  pango_layout_set_attributes(layout.get(), attrs.get());
  return layout;
}

// Draws the case on a fresh image, with Pango or with the drawer (Pango where it declines).
std::vector<std::uint8_t> draw(const Case& c, PangoLayout* layout, bool drawer, bool* drew) {
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight));
  CairoPtr cr(cairo_create(surface.get()));
  // Painted before the clip is set, so the whole image is opaque; otherwise the text lands on
  // transparent pixels.
  if (c.opaqueTarget) {
    cairo_set_source_rgb(cr.get(), 0.95, 0.9, 0.8);
    cairo_paint(cr.get());
  }
  // Set before the scale, which is what makes the clip's numbers device pixels. A width of 0 means
  // no clip.
  if (c.clip[2] > 0) {
    cairo_rectangle(cr.get(), c.clip[0], c.clip[1], c.clip[2], c.clip[3]);
    cairo_clip(cr.get());
  }
  cairo_scale(cr.get(), c.ratio, c.ratio);
  if (c.group) cairo_push_group(cr.get());
  cairo_set_source_rgba(cr.get(), c.source[0], c.source[1], c.source[2], c.source[3]);
  // Comes after the scale, so x and y are logical: 3.37 at a ratio of 2.625 starts the text at
  // about 8.85 device pixels, between two pixels.
  cairo_translate(cr.get(), c.x, c.y);
  if (drawer) {
    // The flag drew is written on this route only; the Pango route leaves it as the caller set it.
    auto glyphs = layoutGlyphs(layout);
    *drew = glyphs && drawLayoutGlyphs(cr.get(), *glyphs);
    // Relies on a declining drawer having left nothing behind: glyphs already drawn would be
    // blended a second time, and their soft edges would come out darker than in Pango's image.
    if (!*drew) pango_cairo_show_layout(cr.get(), layout);
  } else {
    pango_cairo_show_layout(cr.get(), layout);
  }
  if (c.group) {
    // Popping also restores the state saved by the push, undoing the source and the translation.
    // The paint then composites the group through the clip.
    cairo_pop_group_to_source(cr.get());
    cairo_identity_matrix(cr.get());
    cairo_paint(cr.get());
  }
  // Cairo asks for a flush before the pixels are read directly, as drawing may still be pending.
  cairo_surface_flush(surface.get());
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  // The bytes are copied because the surface is destroyed on return.
  return std::vector<std::uint8_t>(data, data + std::size_t(stride) * kHeight);
}

// Returns an empty string when the images match, so a failed check prints the first pixel that
// differs instead of 840000 bytes. Both images must have the same size, as only the length of a
// bounds the loop.
std::string firstDifference(const std::vector<std::uint8_t>& a,
                            const std::vector<std::uint8_t>& b) {
  const int stride = kWidth * 4;
  for (std::size_t i = 0; i < a.size(); i += 4)
    if (std::memcmp(&a[i], &b[i], 4) != 0) {
      // Cairo stores ARGB32 as a native 32-bit word with premultiplied colour, so copying into an
      // integer prints as aarrggbb on any byte order.
      std::uint32_t pa, pb;
      std::memcpy(&pa, &a[i], 4);
      std::memcpy(&pb, &b[i], 4);
      char buf[96];
      // For example, byte 5612 is 2 rows of 2800 and 12 bytes more, which is pixel (3, 2).
      std::snprintf(buf, sizeof buf, "pixel (%d, %d): Pango %08x, drawer %08x",
                    static_cast<int>(i % stride) / 4, static_cast<int>(i / stride), pa, pb);
      return buf;
    }
  return "";
}

// Draws each case twice from one layout, first with Pango as the reference, then with the drawer,
// and checks both the pixels and whether the drawer took the case on.
TEST(GlyphDrawer, LeavesPangosBytes) {
  const std::string latin = "Hamburgefonstiv Quick brown fox, 0123456789!";
  const std::vector<Case> cases = {
      {.name = "latin at 3", .text = latin},
      {.name = "latin at 1", .text = latin, .ratio = 1},
      {.name = "latin at 2.625", .text = latin, .ratio = 2.625},
      {.name = "latin at 2", .text = latin, .ratio = 2},
      {.name = "small", .text = latin, .size = 9, .ratio = 2.625},
      {.name = "large", .text = "Large Wg", .size = 60, .ratio = 2},
      {.name = "fractional offsets", .text = latin, .ratio = 2.625, .x = 3.37, .y = 5.81},
      {.name = "half pixels", .text = latin, .ratio = 1, .x = 2.5, .y = 3.5},
      {.name = "half pixels at 2", .text = latin, .ratio = 2, .x = 2.25, .y = 3.75},
      {.name = "negative half pixels", .text = latin, .ratio = 1, .x = -2.5, .y = -1.5},
      {.name = "negative offsets", .text = latin, .ratio = 3, .x = -3.3, .y = -2.1},
      {.name = "italic", .text = latin, .italic = true},
      {.name = "bold italic",
       .text = "fff jjj Tyj AVAV",
       .ratio = 2.625,
       .italic = true,
       .weight = PANGO_WEIGHT_BOLD},
      {.name = "colour with alpha", .text = latin, .argb = 0x80C03010},
      {.name = "opaque colour", .text = latin, .argb = 0xFF2060A0},
      {.name = "faint colour", .text = latin, .argb = 0x07FF00FF, .opaqueTarget = true},
      {.name = "source with alpha", .text = latin, .source = {0.9, 0.1, 0.4, 0.55}},
      {.name = "white on opaque", .text = latin, .source = {1, 1, 1, 1}, .opaqueTarget = true},
      {.name = "alpha on opaque", .text = latin, .argb = 0x9F123456, .opaqueTarget = true},
      {.name = "transparent colour", .text = latin, .argb = 0x00FF0000},
      {.name = "overlapping glyphs",
       .text = "overlapping glyphs",
       .letterSpacing = -5 * PANGO_SCALE},
      {.name = "overlapping with alpha",
       .text = "mmmm WWWW",
       .argb = 0x80000000,
       .letterSpacing = -6 * PANGO_SCALE},
      {.name = "overlapping opaque target",
       .text = "kerning AV To",
       .ratio = 2.625,
       .argb = 0xB0103080,
       .opaqueTarget = true,
       .letterSpacing = -4 * PANGO_SCALE},
      {.name = "rise", .text = "E=mc2 H2O x_n", .rise = 5 * PANGO_SCALE},
      {.name = "wrapped", .text = latin + " " + latin, .width = 150},
      {.name = "clip box", .text = latin, .clip = {37, 20, 301, 41}},
      {.name = "clip box through glyphs",
       .text = latin,
       .ratio = 2.625,
       .x = 1.3,
       .clip = {45, 31, 200, 13}},
      {.name = "clip box with overlaps",
       .text = "overlapping",
       .argb = 0x90FF0000,
       .clip = {50, 25, 120, 40},
       .letterSpacing = -5 * PANGO_SCALE},
      {.name = "text partly off the surface", .text = latin + latin, .x = 150, .y = 90},
      {.name = "chinese", .text = "中文字体的渲染测试，汉字与标点。", .family = "Noto Sans CJK SC"},
      {.name = "japanese fallback", .text = "日本語のテキスト かな カナ", .ratio = 2.625},
      {.name = "korean",
       .text = "한국어 텍스트 렌더링",
       .family = "Noto Sans CJK SC",
       .ratio = 2.625},
      {.name = "arabic", .text = "النص العربي المتصل بالحروف", .family = "Noto Sans Arabic UI"},
      {.name = "arabic with alpha",
       .text = "مرحبا بالعالم",
       .family = "Noto Sans Arabic UI",
       .ratio = 2.625,
       .argb = 0x99003366},
      {.name = "hebrew", .text = "שלום עולם עם ניקוד", .family = "Noto Sans Hebrew"},
      {.name = "thai", .text = "ภาษาไทย สวัสดีครับ ที่นี่", .family = "Noto Sans Thai UI"},
      {.name = "thai marks with alpha",
       .text = "ที่นี่ กี่ปี่ ฟ้า",
       .family = "Noto Sans Thai UI",
       .ratio = 2.625,
       .argb = 0x88220044},
      {.name = "devanagari", .text = "हिन्दी पाठ का परीक्षण", .family = "Noto Sans Devanagari UI"},
      {.name = "combining marks",
       .text = "a\u0301e\u0308o\u0302\u0323 Z\u0335\u0336",
       .argb = 0xA0000000},
      {.name = "mixed scripts", .text = "Mix 中文 عربى ไทย ok", .ratio = 2.625, .x = 0.7},
      {.name = "in a group", .text = latin, .argb = 0xC0336699, .group = true},
      {.name = "emoji", .text = "Smile \U0001F600 \U0001F44D", .exact = false},
      {.name = "underline", .text = latin, .underline = true, .exact = false},
      {.name = "missing glyph", .text = "box \U000E0100\U0010FFFD here", .exact = false},
  };
  // Declared before the context and the layouts, so the fonts are destroyed after them.
  PangoFonts fonts(FontFamilyOptions{}, "en");
  GObjectPtr<PangoContext> context = fonts.newContext(TextDirection::ltr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GObjectPtr<PangoLayout> layout = makeLayout(context.get(), c);
    bool unused = false, drew = false;
    const auto pango = draw(c, layout.get(), false, &unused);
    const auto mine = draw(c, layout.get(), true, &drew);
    EXPECT_EQ(drew, c.exact);
    // Where the drawer declined, both images come from Pango, and this checks that the attempt
    // left no trace on the context or the image.
    EXPECT_EQ(firstDifference(pango, mine), "");
    // Something was drawn, unless the colour is clear.
    if (c.argb != 0x00FF0000) {
      // Two images without any text would also match. The same case with its text emptied gives
      // the bare background, which the reference must differ from.
      Case blank = c;
      blank.text = "";
      GObjectPtr<PangoLayout> empty = makeLayout(context.get(), blank);
      EXPECT_NE(draw(blank, empty.get(), false, &unused), pango);
    }
  }
}

// Threads drawing one layout at once, each from its own glyph images (made side by side from the
// same fonts), leave the bytes Pango leaves, without touching the layout.
TEST(GlyphDrawer, ThreadsDrawOneLayoutSideBySide) {
  PangoFonts fonts(FontFamilyOptions{}, "en");
  GObjectPtr<PangoContext> context = fonts.newContext(TextDirection::ltr);
  const Case c{.name = "threads",
               .text = "Side by side 中文 ไทย عربى Wq",
               .ratio = 2.625,
               .argb = 0xC0204080,
               .width = 120};
  GObjectPtr<PangoLayout> layout = makeLayout(context.get(), c);
  bool unused = false;
  // The reference is finished on this thread before any other starts, so Pango is not using the
  // layout while they draw.
  const auto pango = draw(c, layout.get(), false, &unused);
  // The result is dropped on purpose: the call is made here, before the threads start, and they
  // ask only takenLayoutGlyphs.
  layoutGlyphs(layout.get());
  constexpr int kThreads = 4, kRounds = 3;
  // Sized up front, so no thread makes the vector grow. Each writes only its own slots: thread 2
  // in round 1 uses 2 * 3 + 1 = 7.
  std::vector<std::vector<std::uint8_t>> drawn(kThreads * kRounds);
  // Holds char, not bool: a vector of bool packs its elements into shared words, and threads
  // writing neighbouring ones would race.
  std::vector<char> drew(kThreads * kRounds, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int r = 0; r < kRounds; ++r) {
        // A surface and context for each round, as a cairo context must not be shared between
        // threads. The set-up has to follow draw for the fields c uses, or the bytes could not
        // match the reference.
        SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight));
        CairoPtr cr(cairo_create(surface.get()));
        cairo_scale(cr.get(), c.ratio, c.ratio);
        cairo_set_source_rgba(cr.get(), c.source[0], c.source[1], c.source[2], c.source[3]);
        cairo_translate(cr.get(), c.x, c.y);
        const auto taken = takenLayoutGlyphs(layout.get());
        // There is no falling back to Pango here, since a layout must not be used by several
        // threads at once. A refusal leaves the image blank and the flag 0.
        drew[t * kRounds + r] = taken && drawLayoutGlyphs(cr.get(), *taken);
        cairo_surface_flush(surface.get());
        const unsigned char* data = cairo_image_surface_get_data(surface.get());
        drawn[t * kRounds + r].assign(
            data, data + std::size_t(cairo_image_surface_get_stride(surface.get())) * kHeight);
      }
    });
  // The results may be read only after every thread has been joined; the lambdas also hold
  // references to locals of this test.
  for (std::thread& t : threads) t.join();
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    SCOPED_TRACE("thread " + std::to_string(i / kRounds) + ", round " +
                 std::to_string(i % kRounds));
    // Checked apart from the pixels, so a refusal can be told from a wrong drawing.
    EXPECT_TRUE(drew[i]);
    EXPECT_EQ(firstDifference(pango, drawn[i]), "");
  }
}

}  // namespace
}  // namespace ui::raster::glyph_drawer_test
