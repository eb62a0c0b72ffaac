// A screen's rows as plain text, so that a program knowing nothing of the toolkit (only Pango
// and cairo) can draw what a frame of the module showed: one item a line, strings quoted.
// Pictures keep their place and pixel size only (what they show costs the same to draw).
#pragma once

#include <algorithm>
#include <iomanip>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/bare_row_painter.hpp"

namespace bench {

struct BareScreen {
  double width = 0, height = 0, ratio = 1;  // logical pixels and the device pixels to one
  std::vector<BareRow> rows;
};

inline void writeScreen(std::ostream& out, const BareScreen& screen) {
  out << std::setprecision(17);
  out << "screen " << screen.width << ' ' << screen.height << ' ' << screen.ratio << '\n';
  for (const BareRow& row : screen.rows) {
    out << "row " << row.top << ' ' << row.height << ' ' << row.width << '\n';
    for (const BareBox& b : row.boxes)
      out << "box " << b.x << ' ' << b.y << ' ' << b.width << ' ' << b.height << ' ' << b.radius
          << ' ' << b.argb << '\n';
    for (const BarePicture& p : row.pictures)
      out << "picture " << p.x << ' ' << p.y << ' ' << p.width << ' ' << p.height << ' '
          << (p.pixels ? p.pixels->width : 0) << ' ' << (p.pixels ? p.pixels->height : 0) << '\n';
    for (const BareText& t : row.texts)
      out << "text " << t.x << ' ' << t.y << ' ' << t.width << ' ' << t.size << ' ' << t.weight
          << ' ' << t.argb << ' ' << t.maxLines << ' ' << t.ellipsis << ' ' << std::quoted(t.family)
          << ' ' << std::quoted(t.text) << '\n';
  }
}

// Nothing when the text is not such a screen.
inline std::optional<BareScreen> readScreen(std::istream& in) {
  BareScreen screen;
  std::string line;
  if (!std::getline(in, line)) return std::nullopt;
  std::istringstream first(line);
  std::string kind;
  if (!(first >> kind >> screen.width >> screen.height >> screen.ratio) || kind != "screen" ||
      !(screen.width > 0 && screen.height > 0 && screen.ratio > 0))
    return std::nullopt;
  // Items are read as whole lines, but a quoted text may hold line breaks: read on until its
  // closing quote.
  std::string item;
  while (std::getline(in, line)) {
    item += line;
    std::istringstream fields(item);
    if (!(fields >> kind)) {
      item.clear();
      continue;
    }
    if (kind == "row") {
      BareRow row;
      if (!(fields >> row.top >> row.height >> row.width)) return std::nullopt;
      screen.rows.push_back(std::move(row));
    } else if (screen.rows.empty()) {
      return std::nullopt;
    } else if (kind == "box") {
      BareBox b;
      if (!(fields >> b.x >> b.y >> b.width >> b.height >> b.radius >> b.argb)) return std::nullopt;
      screen.rows.back().boxes.push_back(b);
    } else if (kind == "picture") {
      BarePicture p;
      int w = 0, h = 0;
      if (!(fields >> p.x >> p.y >> p.width >> p.height >> w >> h) || w < 0 || h < 0)
        return std::nullopt;
      if (w > 0 && h > 0) {
        auto pixels = std::make_shared<BarePixels>(w, h);
        std::fill(pixels->data.begin(), pixels->data.end(), static_cast<unsigned char>(0x80));
        p.pixels = std::move(pixels);
      }
      screen.rows.back().pictures.push_back(std::move(p));
    } else if (kind == "text") {
      BareText t;
      if (!(fields >> t.x >> t.y >> t.width >> t.size >> t.weight >> t.argb >> t.maxLines >>
            t.ellipsis >> std::quoted(t.family) >> std::quoted(t.text))) {
        if (in.eof()) return std::nullopt;
        item += '\n';  // a line break inside the text
        continue;
      }
      screen.rows.back().texts.push_back(std::move(t));
    } else {
      return std::nullopt;
    }
    item.clear();
  }
  if (!item.empty()) return std::nullopt;
  return screen;
}

}  // namespace bench
