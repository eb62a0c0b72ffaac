#pragma once
// A laid-out paragraph as a text engine produces it. Text positions are UTF-16 offsets into the
// paragraph's plain text, in which every placeholder stands as one U+FFFC.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/foundation/geometry.hpp"
#include "platform/ui/text/text_style.hpp"

namespace ui {

enum class TextAlign { left, right, center, justify, start, end };
enum class TextDirection { rtl, ltr };
enum class TextOverflow { clip, fade, ellipsis, visible };
enum class TextAffinity { upstream, downstream };
enum class TextWidthBasis { parent, longestLine };
// Where an inline placeholder (a widget in the text) sits relative to its line.
enum class PlaceholderAlignment { baseline, aboveBaseline, belowBaseline, top, bottom, middle };

struct TextPosition {
  int offset = 0;
  TextAffinity affinity = TextAffinity::downstream;
  bool operator==(const TextPosition&) const = default;
};

struct TextRange {
  int start = -1;
  int end = -1;
  bool isValid() const { return start >= 0 && end >= 0; }
  bool isCollapsed() const { return start == end; }
  bool operator==(const TextRange&) const = default;
};

struct TextBox {
  Rect rect;
  TextDirection direction = TextDirection::ltr;
  bool operator==(const TextBox&) const = default;
};

struct LineMetrics {
  bool hardBreak = false;
  double ascent = 0;
  double descent = 0;
  double height = 0;
  double width = 0;
  double left = 0;
  // Distance from the paragraph's top to this line's baseline.
  double baseline = 0;
  int lineNumber = 0;
  int startIndex = 0;
  int endIndex = 0;
};

struct PlaceholderDimensions {
  Size size;
  PlaceholderAlignment alignment = PlaceholderAlignment::bottom;
  // Distance from the placeholder's top to its baseline, for baseline alignment.
  std::optional<double> baselineOffset = {};
  TextBaseline baseline = TextBaseline::alphabetic;
  bool operator==(const PlaceholderDimensions&) const = default;
};

struct ParagraphStyle {
  TextAlign textAlign = TextAlign::start;
  TextDirection textDirection = TextDirection::ltr;
  std::optional<int> maxLines = {};
  // Text put at the end of the last line when the text is cut; none = cut without a mark.
  std::optional<std::string> ellipsis = {};
  // Multiplies every font size.
  double textScaleFactor = 1.0;
  // The style of empty lines and of an empty paragraph.
  TextStyle defaultStyle = {};
  bool operator==(const ParagraphStyle&) const = default;
};

// One piece of the paragraph's content with its own style: text, or one placeholder.
struct ParagraphRun {
  std::string text;
  TextStyle style;
  bool isPlaceholder = false;
  PlaceholderDimensions placeholder = {};
  bool operator==(const ParagraphRun&) const = default;
};

class Paragraph {
 public:
  virtual ~Paragraph() = default;

  // Breaks lines for the given width (infinity: only at hard breaks).
  virtual void layout(double width) = 0;
  // Whether a layout at `width` would give the lines of the last layout, positions included, so
  // that a caller may keep this one for that width.
  virtual bool keepsLinesAt(double /*width*/) const { return false; }

  virtual double width() const = 0;
  virtual double height() const = 0;
  virtual double longestLine() const = 0;
  virtual double minIntrinsicWidth() const = 0;
  virtual double maxIntrinsicWidth() const = 0;
  virtual double alphabeticBaseline() const = 0;
  virtual double ideographicBaseline() const = 0;
  virtual bool didExceedMaxLines() const = 0;

  virtual std::vector<LineMetrics> computeLineMetrics() const = 0;
  // One box per line piece covered by [start, end).
  virtual std::vector<TextBox> getBoxesForRange(int start, int end) const = 0;
  // The boxes of the placeholders, in text order.
  virtual std::vector<TextBox> getBoxesForPlaceholders() const = 0;
  virtual TextPosition getPositionForOffset(Offset offset) const = 0;
  virtual TextRange getWordBoundary(TextPosition position) const = 0;
  virtual TextRange getLineBoundary(TextPosition position) const = 0;

  // The visible text as runs of one style, for canvases that draw text themselves and for tests.
  struct PaintedRun {
    std::string text;
    TextStyle style;  // resolved: size scaled, colour and size always set
    Rect rect;        // the run's box, relative to the paragraph's top-left
    double baseline;  // y of the baseline, relative to the paragraph's top
    // Only spaces, tabs and line breaks: nothing shows.
    bool isBlank() const { return text.find_first_not_of(" \n\t\r") == std::string::npos; }
  };
  virtual std::vector<PaintedRun> paintedRuns() const = 0;

  // The paragraph's content as one text (placeholders as U+FFFC).
  virtual const std::string& plainText() const = 0;
  // The text actually visible after layout (cut lines dropped, ellipsis in place).
  virtual std::string visibleText() const = 0;
};

}  // namespace ui
