#pragma once
// The box of an editable text: the text (or nothing), the caret and the selection. While the
// caret shows, a single-line field keeps it in view by shifting the text sideways; a multi-line
// one grows up to maxLines and then shifts the text up. Without the caret the text's start shows.
#include <optional>

#include "platform/ui/rendering/render_box.hpp"
#include "platform/ui/text/text_painter.hpp"
#include "platform/ui/text_input/text_editing_value.hpp"

namespace ui {

class RenderEditable final : public RenderBox {
 public:
  struct Config {
    TextAlign textAlign = TextAlign::start;
    // None: as many lines as the text needs.
    std::optional<int> maxLines = 1;
    std::optional<int> minLines = {};
    Color cursorColor = Color(0xFF2196F3);
    double cursorWidth = 2.0;
    std::optional<double> cursorHeight = {};
    Color selectionColor = Color(0x662196F3);
    bool obscureText = false;
    bool operator==(const Config&) const = default;
  };
  RenderEditable(InlineSpanPtr text, Config config);

  void setText(InlineSpanPtr text);
  void setConfig(const Config& config);
  void setSelection(TextSelection selection);
  void setShowCursor(bool show);
  bool showCursor() const { return showCursor_; }

  // The text position under a point in this box's coordinates.
  TextPosition positionForPoint(Offset point) const;
  // Where the caret is drawn (this box's coordinates), when shown.
  Rect caretRect() const;
  double preferredLineHeight() const;

  void performLayout() override;
  void paint(PaintingContext& context, Offset offset) override;

 protected:
  bool hitTestSelf(Offset) override { return true; }
  Size computeDryLayout(const BoxConstraints& constraints) const override;
  double computeMinIntrinsicHeight(double width) const override;
  double computeMaxIntrinsicHeight(double width) const override;
  double computeMinIntrinsicWidth(double height) const override;
  double computeMaxIntrinsicWidth(double height) const override;

 private:
  bool singleLine() const { return config_.maxLines && *config_.maxLines == 1; }
  void layoutText(double width) const;
  Size sizeFor(const BoxConstraints& constraints) const;
  Offset caretOffset() const;

  mutable TextPainter painter_;
  InlineSpanPtr text_;
  Config config_;
  TextSelection selection_ = TextSelection::collapsed(-1);
  bool showCursor_ = false;
  Offset scroll_;
};

}  // namespace ui
