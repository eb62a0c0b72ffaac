// The least a program pays in a fresh process to draw what the module's first frame shows: the
// frame's boxes and texts, read from the file the first-frame program writes with --rows, laid
// out by Pango and drawn by cairo into a screen of the frame's size, then the process ends. The
// start-up benchmark's second baseline (the first draws one line). Given a fontconfig file (the
// module's own, naming only the fonts it draws), it reads that instead of the system's: the
// system's lists every installed font, and matching the page's families against all of them
// costs more than drawing the page.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "bench/support/bare_rows_file.hpp"

namespace {

// Whether the device pixels of a box are not all the white background.
bool inked(cairo_surface_t* surface, double ratio, double x, double y, double w, double h) {
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int x0 = std::max(0, static_cast<int>(x * ratio));
  const int x1 = std::min(width, static_cast<int>((x + w) * ratio));
  const int y0 = std::max(0, static_cast<int>(y * ratio));
  const int y1 = std::min(height, static_cast<int>((y + h) * ratio));
  for (int row = y0; row < y1; ++row) {
    const auto* line = reinterpret_cast<const std::uint32_t*>(data + row * stride);
    for (int column = x0; column < x1; ++column)
      if (line[column] != 0xFFFFFFFFu) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s ROWS_FILE [FONTS_CONF]\n", argv[0]);
    return 2;
  }
  if (argc == 3) {
    if (argv[2][0] != '/' || access(argv[2], R_OK) != 0) {
      std::fprintf(stderr, "%s: no fontconfig file to read (an absolute path)\n", argv[2]);
      return 1;
    }
    setenv("FONTCONFIG_FILE", argv[2], 1);
  }
  std::ifstream in(argv[1]);
  const auto screen = bench::readScreen(in);
  if (!screen) {
    std::fprintf(stderr, "%s: not a screen's rows\n", argv[1]);
    return 1;
  }
  bench::BareRowPainter painter(screen->width, screen->height, screen->ratio);
  painter.draw(screen->rows);
  // As the first-frame program checks its frame: three texts below the top fifth are inked.
  int shown = 0;
  for (const bench::BareRow& row : screen->rows)
    for (const bench::BareText& t : row.texts)
      if (t.y >= screen->height / 5 && !t.text.empty() &&
          inked(painter.surface(), screen->ratio, t.x, t.y, t.width, t.size) && ++shown == 3)
        _exit(0);
  _exit(1);
}
