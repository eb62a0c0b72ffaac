// The rows a frame shows, read off the render tree as plain descriptions a bare Pango + cairo
// program can draw (bare_row_painter.hpp): each row's filled boxes, pictures and texts, in the
// order they paint, with a signature that tells a row shown with other content.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/bare_row_painter.hpp"
#include "platform/ui/rendering/render_effects.hpp"
#include "platform/ui/rendering/render_image.hpp"
#include "platform/ui/rendering/render_paragraph.hpp"
#include "platform/ui/rendering/render_view.hpp"
#include "platform/ui/scrolling/render_sliver_multi_box_adaptor.hpp"
#include "platform/ui/text/text_engine.hpp"
#include "platform/ui_raster/pango_text_engine.hpp"

namespace bench {

// The rows of a screen: by default the children of every lazy list in the view.
using RowsOf = std::function<std::vector<const ui::RenderBox*>(const ui::RenderObject& root)>;

inline void collectListRows(const ui::RenderObject& node, std::vector<const ui::RenderBox*>& out) {
  if (const auto* list = dynamic_cast<const ui::RenderSliverMultiBoxAdaptor*>(&node)) {
    out.insert(out.end(), list->children().begin(), list->children().end());
    return;
  }
  node.visitChildren([&](ui::RenderObject& child) { collectListRows(child, out); });
}

inline std::vector<const ui::RenderBox*> listRows(const ui::RenderObject& root) {
  std::vector<const ui::RenderBox*> rows;
  collectListRows(root, rows);
  return rows;
}

class ScreenRows {
 public:
  // A screen of the view's width, `height` tall (the view's height when 0), showing the view's
  // logical line `top` at its top.
  explicit ScreenRows(ui::RenderView& view, double height = 0, double top = 0,
                      RowsOf rowsOf = listRows)
      : view_(view),
        width_(view.configuration().size.width),
        height_(height > 0 ? height : view.configuration().size.height),
        top_(top),
        rowsOf_(std::move(rowsOf)) {}

  double width() const { return width_; }
  double height() const { return height_; }

  // Each row on the screen: visit(box, row, signature). Pictures read for rows of one visit are
  // kept, as a program keeps its pictures decoded while they are shown.
  template <typename Visit>
  void visitShown(Visit visit) {
    for (const ui::RenderBox* box : rowsOf_(view_)) {
      if (!box->hasSize()) continue;
      const double y = box->localToGlobal(ui::Offset(0, 0)).dy - top_;
      if (y + box->size().height <= 0 || y >= height_) continue;
      BareRow row;
      row.top = y;
      row.height = box->size().height;
      row.width = width_;
      std::string signature;
      read(*box, row, signature);
      visit(box, row, signature);
    }
    pixels_ = std::move(shownPixels_);
    shownPixels_.clear();
  }

  // Every row on the screen now.
  std::vector<BareRow> shownRows() {
    std::vector<BareRow> rows;
    visitShown(
        [&](const ui::RenderBox*, BareRow& row, std::string&) { rows.push_back(std::move(row)); });
    return rows;
  }

 private:
  static std::uint32_t argbOf(const ui::Color& c) { return c.value(); }

  // The row's boxes, pictures and texts, in the order they paint; `signature` tells a row shown
  // with other content from the one on screen before.
  void read(const ui::RenderObject& node, BareRow& row, std::string& signature) {
    if (const auto* box = dynamic_cast<const ui::RenderBox*>(&node); box && box->hasSize()) {
      const ui::Offset at = box->localToGlobal(ui::Offset(0, 0));
      const double x = at.dx, y = at.dy - top_;
      const ui::Size size = box->size();
      if (const auto* d = dynamic_cast<const ui::RenderDecoratedBox*>(box)) {
        if (d->decoration().color) {
          const double radius =
              d->decoration().borderRadius ? d->decoration().borderRadius->topLeft.x : 0;
          row.boxes.push_back(
              {x, y, size.width, size.height, radius, argbOf(*d->decoration().color)});
          signature += "b" + std::to_string(argbOf(*d->decoration().color));
        }
      } else if (const auto* c = dynamic_cast<const ui::RenderColoredBox*>(box)) {
        row.boxes.push_back({x, y, size.width, size.height, 0, argbOf(c->color())});
        signature += "c" + std::to_string(argbOf(c->color()));
      } else if (const auto* image = dynamic_cast<const ui::RenderImage*>(box)) {
        if (image->config().image) {
          row.pictures.push_back({x, y, size.width, size.height, pixelsOf(image->config().image)});
          signature +=
              "i" + std::to_string(reinterpret_cast<std::uintptr_t>(image->config().image.get()));
        }
      } else if (const auto* p = dynamic_cast<const ui::RenderParagraph*>(box)) {
        row.texts.push_back(textOf(*p, x, y));
        signature += "t" + row.texts.back().text;
      }
    }
    node.visitChildren([&](ui::RenderObject& child) { read(child, row, signature); });
  }

  BareText textOf(const ui::RenderParagraph& p, double x, double y) const {
    ui::TextStyle style = p.text() && p.text()->style ? *p.text()->style : ui::TextStyle{};
    if (p.text()) {
      p.text()->visit([&](const ui::InlineSpan& span) {
        const auto* text = dynamic_cast<const ui::TextSpan*>(&span);
        if (!text || text->text.empty()) return true;
        if (span.style) style = style.merge(*span.style);
        return false;
      });
    }
    std::string text = p.plainText();
    // Inline widgets are boxes of their own, not glyphs.
    for (std::size_t at; (at = text.find("\xEF\xBF\xBC")) != std::string::npos;) text.erase(at, 3);
    BareText t;
    t.x = x;
    t.y = y;
    t.width = p.size().width;
    t.text = std::move(text);
    if (const auto* engine = dynamic_cast<const ui::PangoTextEngine*>(&ui::TextEngine::current()))
      t.family = engine->families().familyList(style.fontFamily, style.fontFamilyFallback);
    t.size = style.fontSize.value_or(14) * p.config().textScaleFactor;
    t.weight = static_cast<int>(style.fontWeight.value_or(ui::FontWeight::w400));
    t.argb = style.color ? argbOf(*style.color) : 0xFF000000;
    t.maxLines = p.config().maxLines.value_or(0);
    t.ellipsis = p.config().overflow == ui::TextOverflow::ellipsis;
    if (t.ellipsis && t.maxLines == 0) t.maxLines = 1;
    if (!p.config().softWrap && t.maxLines == 0) t.maxLines = 1;
    return t;
  }

  // The picture as premultiplied pixels, once while it is shown (a program keeps its pictures
  // decoded).
  std::shared_ptr<const BarePixels> pixelsOf(const std::shared_ptr<const ui::Bitmap>& bitmap) {
    if (auto now = shownPixels_.find(bitmap); now != shownPixels_.end()) return now->second;
    if (auto before = pixels_.find(bitmap); before != pixels_.end())
      return shownPixels_.emplace(bitmap, before->second).first->second;
    auto out = std::make_shared<BarePixels>(bitmap->width(), bitmap->height());
    const auto& rgba = bitmap->pixels();
    if (bitmap->layout() == ui::PixelLayout::premultipliedArgb) {
      std::memcpy(out->data.data(), rgba.data(), rgba.size());
      return shownPixels_.emplace(bitmap, out).first->second;
    }
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
      const unsigned a = rgba[i + 3];
      const auto pre = [a](unsigned v) { return static_cast<unsigned char>((v * a + 127) / 255); };
      std::uint32_t argb = (a << 24) | (std::uint32_t(pre(rgba[i])) << 16) |
                           (std::uint32_t(pre(rgba[i + 1])) << 8) | pre(rgba[i + 2]);
      std::memcpy(out->data.data() + i, &argb, 4);
    }
    return shownPixels_.emplace(bitmap, out).first->second;
  }

  ui::RenderView& view_;
  double width_, height_, top_;
  RowsOf rowsOf_;
  using PixelsByBitmap =
      std::map<std::shared_ptr<const ui::Bitmap>, std::shared_ptr<const BarePixels>>;
  PixelsByBitmap pixels_;       // of the pictures on screen before this visit
  PixelsByBitmap shownPixels_;  // of those on screen now
};

}  // namespace bench
