/*
 * Keeps a text painter, its config and the boxes of inline widgets together as one render box.
 * Changes come in through setText and setConfig, which ask for a new layout only when the change
 * calls for it. performLayout then sets the overflow state that painting, didOverflow and the
 * screen check rely on.
 */
#pragma once
// Rich text. Children are the boxes of inline widgets, placed where the text leaves room.
#include <memory>
#include <optional>
#include <string_view>

#include "platform/ui/rendering/render_box.hpp"
#include "platform/ui/text/text_painter.hpp"

namespace ui {

// What an ellipsised text ends with (U+2026).
inline constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

class TapGestureRecognizer;

class RenderParagraph : public ContainerRenderBox {
 public:
  // The defaulted comparison takes in every field, so setConfig notices a change in a field added
  // later; that field must still be handed to the painter.
  struct Config {
    TextAlign textAlign = TextAlign::start;
    TextDirection textDirection = TextDirection::ltr;
    bool softWrap = true;
    TextOverflow overflow = TextOverflow::clip;
    double textScaleFactor = 1.0;
    std::optional<int> maxLines = {};
    TextWidthBasis textWidthBasis = TextWidthBasis::parent;
    bool operator==(const Config&) const = default;
  };
  RenderParagraph(InlineSpanPtr text, Config config);
  // Defined in the source file, where TapGestureRecognizer is a complete type, as the unique_ptr
  // member needs to delete it.
  ~RenderParagraph() override;

  const InlineSpanPtr& text() const { return painter_.text(); }
  void setText(InlineSpanPtr text);
  const Config& config() const { return config_; }
  void setConfig(const Config& c);
  const TextPainter& textPainter() const { return painter_; }
  // Whether the text did not fit (cut lines or width) at the last layout.
  bool didOverflow() const { return overflowed_; }
  std::string plainText() const { return painter_.plainText(); }

  void performLayout() override;
  void paint(PaintingContext& context, Offset offset) override;
  std::optional<ScreenProblem> debugLayoutProblem() const override;
  void handleEvent(const PointerEvent& event, const HitTestEntry& entry) override;
  void setupParentData(RenderObject& child) override;
  // Its text is its label (inline widgets announce themselves).
  void describeSemanticsConfiguration(SemanticsConfiguration& config) const override;

 protected:
  // The whole box counts as hit, even beside the glyphs.
  bool hitTestSelf(Offset) override { return true; }
  bool hitTestChildren(BoxHitTestResult& result, Offset position) override;
  double computeMinIntrinsicWidth(double h) const override;
  double computeMaxIntrinsicWidth(double h) const override;
  double computeMinIntrinsicHeight(double w) const override;
  double computeMaxIntrinsicHeight(double w) const override;
  std::optional<double> computeDistanceToActualBaseline(TextBaseline baseline) const override;
  Size computeDryLayout(const BoxConstraints& c) const override;

 private:
  void layoutText(double minWidth, double maxWidth);
  // Must run before layoutText, which needs the placeholder sizes it sets.
  void layoutChildren(const BoxConstraints& c);
  void configurePainter(TextPainter& p) const;

  // Mutable, so that const measuring methods may also call painter methods that are not const.
  mutable TextPainter painter_;
  Config config_;
  bool overflowed_ = false;
  // Set only along with overflowed_, and never for a visible overflow.
  bool needsClip_ = false;
  // Null until a tappable span is first pressed.
  std::unique_ptr<TapGestureRecognizer> spanTap_;
};

}  // namespace ui
