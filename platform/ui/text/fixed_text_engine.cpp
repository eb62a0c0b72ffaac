/*
 * Lays out text without real fonts: a visible grapheme is a box as wide as its font size plus
 * spacing, so measurements follow from the input alone. The constructor splits the runs into atoms
 * with UTF-16 offsets and computes the intrinsic widths. layout then groups atoms into lines, cuts
 * and aligns them, and can run again with another width. Boxes, positions, boundaries and painted
 * runs are read from the lines of the last layout, so layout has to come first. The current engine
 * of the process is kept here too and starts as this one.
 */
#include "platform/ui/text/fixed_text_engine.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/runtime/text.hpp"
#include "platform/ui/text/placeholder_extent.hpp"

namespace ui {

namespace {

constexpr const char* kObjectReplacement = "\xEF\xBF\xBC";  // U+FFFC

// The leading one bits of the first byte give the length, and cont adds six bits for a further
// byte. For E4 B8 AD that is 0x4000 | 0xE00 | 0x2D = 0x4E2D. Missing bytes count as 0, so nothing
// is read past the end.
char32_t firstCodePoint(const std::string& s) {
  if (s.empty()) return 0;
  auto b = static_cast<unsigned char>(s[0]);
  auto cont = [&](std::size_t i) -> char32_t {
    return i < s.size() ? static_cast<unsigned char>(s[i]) & 0x3F : 0;
  };
  if (b < 0x80) return b;
  if ((b & 0xE0) == 0xC0) return (static_cast<char32_t>(b & 0x1F) << 6) | cont(1);
  if ((b & 0xF0) == 0xE0) return (static_cast<char32_t>(b & 0x0F) << 12) | (cont(1) << 6) | cont(2);
  return (static_cast<char32_t>(b & 0x07) << 18) | (cont(1) << 12) | (cont(2) << 6) | cont(3);
}

// Characters between which a line may break even without a space (CJK and full-width forms).
bool isWide(char32_t c) {
  // Affects line breaks and word boundaries but not the width: a wide character takes one font
  // size like other glyphs. 0x4E2D is inside a range; the emoji 0x1F468 is not, so it opens no
  // break.
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
         (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
         (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

bool isSpace(const std::string& g) {
  return g == " " || g == "\t" || g == "\xC2\xA0" || g == "\xE3\x80\x80";
}
bool isNewline(const std::string& g) {
  return g == "\n" || g == "\r\n" || g == "\r" || g == "\xE2\x80\xA8";
}

// The unit of layout, which is not split: one grapheme or one placeholder. Offsets are UTF-16
// units in the whole paragraph. Ellipsis marks are atoms as well, but they are kept in their line
// and have len16 0, as they stand for no source text.
struct Atom {
  int start16 = 0;
  int len16 = 0;
  std::string text;
  // Index into runs_; -1 means the paragraph's default style.
  int run = 0;
  double width = 0;
  double ascent = 0;
  double descent = 0;
  bool space = false;
  bool newline = false;
  bool wide = false;
  bool placeholder = false;
  int placeholderIndex = -1;
  double x = 0;  // set by layout, relative to the line's left
};

// A range of atoms_ with its geometry. layout sets begin and end, ellipsize may lower end, and
// finishLine derives width, metrics and offsets from them, so it has to run again after the range
// changes.
struct Line {
  int begin = 0;  // atom range [begin, end), newline atom excluded
  int end = 0;
  // True when a newline ended the line, and for the empty line that layout adds at the end. A last
  // line that runs out of text has false.
  bool hardBreak = false;
  double width = 0;  // without trailing spaces, ellipsis included
  double ascent = 0;
  double descent = 0;
  double top = 0;
  double left = 0;
  std::vector<Atom> ellipsis;
  int startIndex = 0;
  int endIndex = 0;
  double height() const { return ascent + descent; }
};

class FixedParagraph final : public Paragraph {
 public:
  FixedParagraph(ParagraphStyle style, std::vector<ParagraphRun> runs)
      : style_(std::move(style)), runs_(std::move(runs)) {
    buildAtoms();
    computeIntrinsics();
  }

  void layout(double width) override;
  bool keepsLinesAt(double width) const override;
  double width() const override {
    return std::isfinite(layoutWidth_) ? layoutWidth_ : longestLine_;
  }
  double height() const override { return height_; }
  double longestLine() const override { return longestLine_; }
  double minIntrinsicWidth() const override { return minIntrinsic_; }
  double maxIntrinsicWidth() const override { return maxIntrinsic_; }
  double alphabeticBaseline() const override { return lines_.empty() ? 0 : lines_[0].ascent; }
  double ideographicBaseline() const override {
    return lines_.empty() ? 0 : lines_[0].ascent + lines_[0].descent;
  }
  bool didExceedMaxLines() const override { return exceeded_; }
  std::vector<LineMetrics> computeLineMetrics() const override;
  std::vector<TextBox> getBoxesForRange(int start, int end) const override;
  std::vector<TextBox> getBoxesForPlaceholders() const override;
  TextPosition getPositionForOffset(Offset offset) const override;
  TextRange getWordBoundary(TextPosition position) const override;
  TextRange getLineBoundary(TextPosition position) const override;
  std::vector<PaintedRun> paintedRuns() const override;
  const std::string& plainText() const override { return plain_; }
  std::string visibleText() const override;

 private:
  // Takes the run's size, else the default style's, else kDefaultFontSize, and scales it: 14 at a
  // factor of 2 gives 28. A result that is not finite and positive becomes 0, so it cannot spoil
  // the sums in layout.
  double fontSizeOf(const TextStyle& s) const {
    double fs = s.fontSize.value_or(style_.defaultStyle.fontSize.value_or(kDefaultFontSize));
    double scaled = fs * style_.textScaleFactor;
    return std::isfinite(scaled) && scaled > 0 ? scaled : 0;
  }
  double heightFactorOf(const TextStyle& s) const {
    double h = s.height.value_or(style_.defaultStyle.height.value_or(1.0));
    return std::isfinite(h) && h > 0 ? h : 1.0;
  }
  Atom makeTextAtom(const std::string& g, int run, int start16) const;
  void buildAtoms();
  void computeIntrinsics();
  bool canBreakAfter(std::size_t i) const;
  void finishLine(Line& line);
  void ellipsize(Line& line, double maxWidth);
  const TextStyle& runStyle(int run) const {
    return run >= 0 ? runs_[static_cast<std::size_t>(run)].style : style_.defaultStyle;
  }
  TextStyle resolved(const TextStyle& s) const;
  template <class F>
  void forEachVisibleAtom(F f) const;

  ParagraphStyle style_;
  std::vector<ParagraphRun> runs_;
  std::vector<Atom> atoms_;
  std::string plain_;
  int length16_ = 0;
  std::vector<Line> lines_;
  double layoutWidth_ = 0;
  double height_ = 0;
  double longestLine_ = 0;
  double minIntrinsic_ = 0;
  double maxIntrinsic_ = 0;
  bool exceeded_ = false;
};

Atom FixedParagraph::makeTextAtom(const std::string& g, int run, int start16) const {
  const TextStyle& s = runStyle(run);
  double fs = fontSizeOf(s);
  double hf = heightFactorOf(s);
  Atom a;
  a.text = g;
  a.run = run;
  a.start16 = start16;
  a.len16 = static_cast<int>(runtime::utf16Length(g));
  a.newline = isNewline(g);
  a.space = !a.newline && isSpace(g);
  a.wide = isWide(firstCodePoint(g));
  // At size 14 with letter spacing 2 and word spacing 3, a letter is 16 wide and a space 19. The
  // check below turns a negative or non-finite sum into 0, so positions in a line do not run
  // backwards.
  a.width =
      a.newline ? 0 : fs + s.letterSpacing.value_or(0) + (a.space ? s.wordSpacing.value_or(0) : 0);
  if (!std::isfinite(a.width) || a.width < 0) a.width = 0;
  // The descent is what is left of the line height, so ascent + descent is exactly fs * hf.
  double lineHeight = fs * hf;
  a.ascent = FixedTextEngine::kAscent * lineHeight;
  a.descent = lineHeight - a.ascent;
  return a;
}

void FixedParagraph::buildAtoms() {
  int offset = 0;
  int placeholderIndex = 0;
  for (std::size_t r = 0; r < runs_.size(); ++r) {
    const auto& run = runs_[r];
    int ri = static_cast<int>(r);
    if (run.isPlaceholder) {
      const auto& d = run.placeholder;
      double fs = fontSizeOf(run.style);
      double h = std::max(0.0, d.size.height);
      Atom a;
      a.text = kObjectReplacement;
      a.run = ri;
      a.start16 = offset;
      a.len16 = 1;
      a.placeholder = true;
      a.placeholderIndex = placeholderIndex++;
      a.width = std::max(0.0, d.size.width);
      double textAscent = FixedTextEngine::kAscent * fs, textDescent = fs - textAscent;
      const PlaceholderExtent extent =
          placeholderExtent(d.alignment, h, d.baselineOffset, textAscent, textDescent);
      a.ascent = extent.ascent;
      a.descent = extent.descent;
      atoms_.push_back(a);
      plain_ += kObjectReplacement;
      offset += 1;
      continue;
    }
    // The text is repaired before it is split, and the repaired text also goes into plain_;
    // otherwise offsets and plainText() would drift apart. Runs are split one at a time, so a
    // grapheme does not join across two runs.
    std::string valid = runtime::toValidUtf8(run.text);
    for (auto& g : runtime::graphemes(valid)) {
      Atom a = makeTextAtom(g, ri, offset);
      offset += a.len16;
      atoms_.push_back(std::move(a));
    }
    plain_ += valid;
  }
  length16_ = offset;
}

// Tells whether a line may end after atom i. A following space or newline rules it out, so spaces
// stay with the word before them: in "ab cd" the one break is after index 2. Wide characters and
// placeholders allow a break on both sides, a "-" after itself.
bool FixedParagraph::canBreakAfter(std::size_t i) const {
  if (i + 1 >= atoms_.size()) return false;
  const Atom& a = atoms_[i];
  const Atom& b = atoms_[i + 1];
  if (b.space || b.newline) return false;
  return a.space || a.wide || b.wide || a.placeholder || b.placeholder || a.text == "-";
}

// The minimum is the widest piece that cannot be broken, the maximum the widest line when only
// newlines break. Trailing spaces count in neither. At size 10, "ab cde" gives 30 and 60.
void FixedParagraph::computeIntrinsics() {
  double word = 0, trailingSpace = 0, line = 0, lineSpace = 0;
  minIntrinsic_ = maxIntrinsic_ = 0;
  for (std::size_t i = 0; i < atoms_.size(); ++i) {
    const Atom& a = atoms_[i];
    if (a.newline) {
      minIntrinsic_ = std::max(minIntrinsic_, word);
      maxIntrinsic_ = std::max(maxIntrinsic_, line);
      word = line = lineSpace = trailingSpace = 0;
      continue;
    }
    if (a.space) {
      lineSpace += a.width;
      trailingSpace += a.width;
    } else {
      // Spaces are added once something visible follows them, so those at the end of a line drop
      // out.
      line += lineSpace + a.width;
      lineSpace = 0;
      word += a.width;
      trailingSpace = 0;
    }
    if (canBreakAfter(i) || i + 1 == atoms_.size()) {
      minIntrinsic_ = std::max(minIntrinsic_, word);
      word = 0;
    }
  }
  minIntrinsic_ = std::max(minIntrinsic_, word);
  maxIntrinsic_ = std::max(maxIntrinsic_, line);
  (void)trailingSpace;
}

// Places the atoms of the range and measures it. Spaces wait in trailing until something visible
// follows: "ab " at size 10 puts its space at x = 20, yet the line is 20 wide and not 30.
void FixedParagraph::finishLine(Line& line) {
  double w = 0, trailing = 0;
  double asc = 0, desc = 0;
  bool any = false;
  for (int i = line.begin; i < line.end; ++i) {
    Atom& a = atoms_[static_cast<std::size_t>(i)];
    a.x = w + trailing;
    if (a.space) {
      trailing += a.width;
    } else {
      w += trailing + a.width;
      trailing = 0;
    }
    asc = std::max(asc, a.ascent);
    desc = std::max(desc, a.descent);
    any = true;
  }
  if (!any) {
    // An empty line takes the metrics of the text around it.
    int probe = line.begin < static_cast<int>(atoms_.size()) ? line.begin : line.begin - 1;
    if (probe >= 0 && probe < static_cast<int>(atoms_.size())) {
      const Atom& a = atoms_[static_cast<std::size_t>(probe)];
      double fs = fontSizeOf(runStyle(a.run));
      // ellipsize can empty a line that began with a placeholder. The height then comes from its
      // run's font size, not from the removed object.
      asc = a.placeholder ? FixedTextEngine::kAscent * fs : a.ascent;
      desc = a.placeholder ? fs - FixedTextEngine::kAscent * fs : a.descent;
    } else {
      // With no atoms at all, a letter in the default style gives the metrics, so an empty
      // paragraph is still one line high.
      Atom d = makeTextAtom("x", -1, 0);
      asc = d.ascent;
      desc = d.descent;
    }
  }
  line.width = w;
  line.ascent = asc;
  line.descent = desc;
  line.startIndex = line.begin < static_cast<int>(atoms_.size())
                        ? atoms_[static_cast<std::size_t>(line.begin)].start16
                        : length16_;
  line.endIndex = line.end > line.begin ? atoms_[static_cast<std::size_t>(line.end - 1)].start16 +
                                              atoms_[static_cast<std::size_t>(line.end - 1)].len16
                                        : line.startIndex;
}

// Drops atoms from the end until the rest and the ellipsis fit. At size 10 and width 60, "hello "
// with a one-glyph mark loses its space, and 50 + 10 fits. If the marks alone are too wide, the
// line loses all its atoms and the marks still show.
void FixedParagraph::ellipsize(Line& line, double maxWidth) {
  if (!style_.ellipsis) return;
  int styleRun = line.end > line.begin ? atoms_[static_cast<std::size_t>(line.end - 1)].run
                                       : (runs_.empty() ? -1 : 0);
  if (styleRun >= 0 && runs_[static_cast<std::size_t>(styleRun)].isPlaceholder) styleRun = -1;
  std::vector<Atom> marks;
  double ew = 0;
  for (auto& g : runtime::graphemes(runtime::toValidUtf8(*style_.ellipsis))) {
    Atom a = makeTextAtom(g, styleRun, 0);
    a.len16 = 0;
    ew += a.width;
    marks.push_back(std::move(a));
  }
  auto contentWidth = [&] {
    double w = 0, trailing = 0;
    for (int i = line.begin; i < line.end; ++i) {
      const Atom& a = atoms_[static_cast<std::size_t>(i)];
      if (a.space)
        trailing += a.width;
      else {
        w += trailing + a.width;
        trailing = 0;
      }
    }
    return w;
  };
  // The second condition removes spaces even when there is room, so that no gap is left before the
  // mark.
  while (line.end > line.begin &&
         (contentWidth() + ew > maxWidth || atoms_[static_cast<std::size_t>(line.end - 1)].space))
    --line.end;
  // The range has changed, so positions and offsets are computed anew, and endIndex now stops at
  // the cut. The marks are placed from the new width on.
  finishLine(line);
  double x = line.width;
  for (auto& m : marks) {
    m.x = x;
    x += m.width;
    line.ascent = std::max(line.ascent, m.ascent);
    line.descent = std::max(line.descent, m.descent);
  }
  line.width = x;
  line.ellipsis = std::move(marks);
}

// Fills one line after the other, cuts them to maxLines and then aligns them. The ellipsis changes
// the last line's width and perhaps its height, so it has to come before alignment and height_.
// NaN or a negative width counts as 0; with an infinite width only newlines break.
void FixedParagraph::layout(double width) {
  if (std::isnan(width) || width < 0) width = 0;
  layoutWidth_ = width;
  lines_.clear();
  exceeded_ = false;
  const std::size_t n = atoms_.size();
  std::size_t i = 0;
  bool endsWithNewline = false;
  while (i < n) {
    Line line;
    line.begin = static_cast<int>(i);
    double w = 0;
    long lastBreak = -1;
    std::size_t j = i;
    bool done = false;
    while (j < n) {
      const Atom& a = atoms_[j];
      if (a.newline) {
        line.end = static_cast<int>(j);
        line.hardBreak = true;
        i = j + 1;
        endsWithNewline = (i == n);
        done = true;
        break;
      }
      // A space does not wrap but may hang over the edge. With j > i the first atom goes in
      // whatever its width, so the loop moves on even at width 0.
      if (!a.space && j > i && w + a.width > width) {
        // Goes back to the last allowed break, or cuts before j if there is none. At size 10 and
        // width 50, "abc def" overflows at the e and breaks after the space, while "abcdefg"
        // becomes "abcde" and "fg".
        std::size_t end =
            lastBreak >= static_cast<long>(i) ? static_cast<std::size_t>(lastBreak + 1) : j;
        line.end = static_cast<int>(end);
        i = end;
        done = true;
        break;
      }
      w += a.width;
      if (canBreakAfter(j)) lastBreak = static_cast<long>(j);
      ++j;
    }
    if (!done) {
      line.end = static_cast<int>(n);
      i = n;
    }
    finishLine(line);
    lines_.push_back(std::move(line));
  }
  // Text that is empty or ends in a newline gets one more, empty line: "a\n" has two.
  if (n == 0 || endsWithNewline) {
    Line empty;
    empty.begin = empty.end = static_cast<int>(n);
    empty.hardBreak = true;
    finishLine(empty);
    lines_.push_back(std::move(empty));
  }

  std::optional<int> maxLines = style_.maxLines;
  if (style_.ellipsis && !maxLines) maxLines = 1;
  // A limit below 1 is raised, so that lines_.back() exists after the resize.
  if (maxLines && *maxLines < 1) maxLines = 1;
  if (maxLines && static_cast<int>(lines_.size()) > *maxLines) {
    lines_.resize(static_cast<std::size_t>(*maxLines));
    exceeded_ = true;
    if (style_.ellipsis) ellipsize(lines_.back(), width);
  } else if (style_.ellipsis && !lines_.empty() && lines_.back().width > width) {
    // A line can be too wide without exceeding the limit: its first glyph alone may be wider than
    // the width.
    exceeded_ = true;
    ellipsize(lines_.back(), width);
  }

  longestLine_ = 0;
  for (const auto& l : lines_) longestLine_ = std::max(longestLine_, l.width);
  double ref = std::isfinite(width) ? width : longestLine_;
  double top = 0;
  for (auto& l : lines_) {
    l.top = top;
    top += l.height();
    // A line of 56 centred in 100 gets left = 22. When the line is wider than ref, free is
    // negative and right-aligned or centred text starts left of 0.
    double free = ref - l.width;
    switch (style_.textAlign) {
      case TextAlign::right:
      case TextAlign::end:
        l.left = free;
        break;
      case TextAlign::center:
        l.left = free / 2;
        break;
      default:
        l.left = 0;
        break;
    }
  }
  height_ = top;
}

// Lines that start at the left edge, none wrapped or cut and all within the width, are the
// lines of any width that holds them.
bool FixedParagraph::keepsLinesAt(double width) const {
  if (std::isnan(width) || width < 0 || exceeded_ || longestLine_ > width) return false;
  // The last line is left out: it ends with the text, so its hardBreak may be false without a
  // wrap.
  for (std::size_t i = 0; i + 1 < lines_.size(); ++i)
    if (!lines_[i].hardBreak) return false;
  switch (style_.textAlign) {
    case TextAlign::right:
    case TextAlign::end:
    case TextAlign::center:
      return false;
    default:
      return true;
  }
}

template <class F>
void FixedParagraph::forEachVisibleAtom(F f) const {
  for (const auto& l : lines_) {
    for (int i = l.begin; i < l.end; ++i) f(l, atoms_[static_cast<std::size_t>(i)]);
    for (const auto& m : l.ellipsis) f(l, m);
  }
}

std::vector<LineMetrics> FixedParagraph::computeLineMetrics() const {
  std::vector<LineMetrics> out;
  int n = 0;
  for (const auto& l : lines_) {
    LineMetrics m;
    m.hardBreak = l.hardBreak;
    m.ascent = l.ascent;
    m.descent = l.descent;
    m.height = l.height();
    m.width = l.width;
    m.left = l.left;
    m.baseline = l.top + l.ascent;
    m.lineNumber = n++;
    m.startIndex = l.startIndex;
    m.endIndex = l.endIndex;
    out.push_back(m);
  }
  return out;
}

// Gives one box per line for a connected stretch of the half-open range: at size 10, 1 to 4 in "ab
// cd" is a box from x = 10 to 40. Newlines and text cut away belong to no line and give no box.
std::vector<TextBox> FixedParagraph::getBoxesForRange(int start, int end) const {
  std::vector<TextBox> out;
  if (end <= start) return out;
  for (const auto& l : lines_) {
    std::optional<Rect> box;
    double baseline = l.top + l.ascent;
    for (int i = l.begin; i < l.end; ++i) {
      const Atom& a = atoms_[static_cast<std::size_t>(i)];
      if (a.start16 + a.len16 <= start || a.start16 >= end) {
        if (box) {
          out.push_back({*box});
          box.reset();
        }
        continue;
      }
      Rect r = Rect::fromLTRB(l.left + a.x, baseline - a.ascent, l.left + a.x + a.width,
                              baseline + a.descent);
      box = box ? box->expandToInclude(r) : r;
    }
    if (box) out.push_back({*box});
  }
  return out;
}

std::vector<TextBox> FixedParagraph::getBoxesForPlaceholders() const {
  std::vector<TextBox> out;
  for (const auto& l : lines_) {
    double baseline = l.top + l.ascent;
    for (int i = l.begin; i < l.end; ++i) {
      const Atom& a = atoms_[static_cast<std::size_t>(i)];
      if (a.placeholder)
        out.push_back({Rect::fromLTRB(l.left + a.x, baseline - a.ascent, l.left + a.x + a.width,
                                      baseline + a.descent)});
    }
  }
  return out;
}

TextPosition FixedParagraph::getPositionForOffset(Offset p) const {
  if (lines_.empty()) return {0};
  const Line* line = &lines_.back();
  for (const auto& l : lines_) {
    // Takes the first line whose bottom is below the point, so a point above the text gives the
    // first line and one below it the last.
    if (p.dy < l.top + l.height()) {
      line = &l;
      break;
    }
  }
  for (int i = line->begin; i < line->end; ++i) {
    const Atom& a = atoms_[static_cast<std::size_t>(i)];
    // The nearer edge wins: for a glyph 14 wide at 0, x = 6 gives the offset before it and x = 8
    // the one after.
    if (p.dx < line->left + a.x + a.width / 2) return {a.start16, TextAffinity::downstream};
  }
  // At a soft wrap this offset is also the start of the next line; upstream keeps the position on
  // the line that was hit.
  return {line->endIndex, line->hardBreak ? TextAffinity::downstream : TextAffinity::upstream};
}

// Finds the atom at the offset and widens over neighbours of the same kind, spaces or non-spaces.
// In "ab cd", offset 1 gives {0, 2} and offset 2 gives the space, {2, 3}. Newlines, wide
// characters and placeholders stand by themselves.
TextRange FixedParagraph::getWordBoundary(TextPosition pos) const {
  if (atoms_.empty()) return {0, 0};
  std::size_t idx = 0;
  while (idx < atoms_.size() && atoms_[idx].start16 + atoms_[idx].len16 <= pos.offset) ++idx;
  if (idx >= atoms_.size()) idx = atoms_.size() - 1;
  bool space = atoms_[idx].space;
  auto same = [&](const Atom& a) {
    return !a.newline && a.space == space && !a.wide && !a.placeholder;
  };
  if (!same(atoms_[idx])) return {atoms_[idx].start16, atoms_[idx].start16 + atoms_[idx].len16};
  std::size_t b = idx, e = idx;
  while (b > 0 && same(atoms_[b - 1])) --b;
  while (e + 1 < atoms_.size() && same(atoms_[e + 1])) ++e;
  return {atoms_[b].start16, atoms_[e].start16 + atoms_[e].len16};
}

// An offset shared by two lines, as at a soft wrap, gives the earlier one. Offsets past a cut lie
// in no line and come back as an empty range.
TextRange FixedParagraph::getLineBoundary(TextPosition pos) const {
  for (const auto& l : lines_)
    if (pos.offset >= l.startIndex && pos.offset <= l.endIndex) return {l.startIndex, l.endIndex};
  return {pos.offset, pos.offset};
}

TextStyle FixedParagraph::resolved(const TextStyle& s) const {
  TextStyle r = style_.defaultStyle.merge(s);
  // Replaces the merged size by the scaled one that the atoms were measured with, so painting and
  // layout agree.
  r.fontSize = fontSizeOf(s);
  if (!r.color) r.color = Color(0xFF000000);
  return r;
}

std::vector<Paragraph::PaintedRun> FixedParagraph::paintedRuns() const {
  std::vector<PaintedRun> out;
  for (const auto& l : lines_) {
    double baseline = l.top + l.ascent;
    // Means that no entry is open; -1 is taken, as it stands for the default style.
    int currentRun = -2;
    auto flushable = [&](const Atom& a) {
      if (a.placeholder || a.newline) {
        currentRun = -2;
        return;
      }
      Rect r = Rect::fromLTRB(l.left + a.x, l.top, l.left + a.x + a.width, l.top + l.height());
      if (a.run == currentRun && !out.empty()) {
        out.back().text += a.text;
        out.back().rect = out.back().rect.expandToInclude(r);
      } else {
        out.push_back({a.text, resolved(runStyle(a.run)), r, baseline});
        currentRun = a.run;
      }
    };
    for (int i = l.begin; i < l.end; ++i) flushable(atoms_[static_cast<std::size_t>(i)]);
    for (const auto& m : l.ellipsis) flushable(m);
  }
  return out;
}

std::string FixedParagraph::visibleText() const {
  std::string out;
  bool first = true;
  for (const auto& l : lines_) {
    if (!first) out += "\n";
    first = false;
    std::string line;
    for (int i = l.begin; i < l.end; ++i) line += atoms_[static_cast<std::size_t>(i)].text;
    // Spaces that hang at a soft break are not visible.
    if (!l.hardBreak && l.ellipsis.empty()) {
      // A last line without a newline has hardBreak false as well, so spaces at the end of the
      // text are dropped too.
      int end = l.end;
      while (end > l.begin && atoms_[static_cast<std::size_t>(end - 1)].space) --end;
      line.clear();
      for (int i = l.begin; i < end; ++i) line += atoms_[static_cast<std::size_t>(i)].text;
    }
    for (const auto& m : l.ellipsis) line += m.text;
    out += line;
  }
  return out;
}

}  // namespace

std::shared_ptr<Paragraph> FixedTextEngine::createParagraph(const ParagraphStyle& style,
                                                            std::vector<ParagraphRun> runs) {
  return std::make_shared<FixedParagraph>(style, std::move(runs));
}

namespace {
// Created on first use, so code that runs during static initialisation already finds an engine.
std::shared_ptr<TextEngine>& engineSlot() {
  static std::shared_ptr<TextEngine> engine = std::make_shared<FixedTextEngine>();
  return engine;
}
}  // namespace

TextEngine& TextEngine::current() { return *engineSlot(); }

std::shared_ptr<TextEngine> TextEngine::setCurrent(std::shared_ptr<TextEngine> engine) {
  auto previous = engineSlot();
  // Null puts a new FixedTextEngine in place, so current() has something to dereference. The
  // previous engine is returned, and a caller can set it again later.
  engineSlot() = engine ? std::move(engine) : std::make_shared<FixedTextEngine>();
  return previous;
}

}  // namespace ui
