// The least a program that draws text pays in a fresh process: one line of Chinese and ASCII
// laid out by Pango and drawn to a cairo image surface, then the process ends. The start-up
// benchmark's baseline.
#include <pango/pangocairo.h>
#include <unistd.h>

int main() {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1170, 120);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("sans-serif 48px");
  pango_layout_set_font_description(layout, font);
  pango_layout_set_text(layout, "浏览记录 Browsing history", -1);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_move_to(cr, 24, 24);
  pango_cairo_show_layout(cr, layout);
  cairo_surface_flush(surface);
  const unsigned char* pixels = cairo_image_surface_get_data(surface);
  _exit(pixels[0] != 0 ? 0 : 1);
}
