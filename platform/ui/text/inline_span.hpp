#pragma once
// The content of rich text: a tree of styled text spans and placeholders (inline widgets).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/text/paragraph.hpp"
#include "platform/ui/text/text_style.hpp"

namespace ui {

class InlineSpan;
using InlineSpanPtr = std::shared_ptr<const InlineSpan>;

class InlineSpan {
 public:
  explicit InlineSpan(std::optional<TextStyle> style) : style(std::move(style)) {}
  virtual ~InlineSpan() = default;
  std::optional<TextStyle> style;
  // Whether this is a PlaceholderSpan: walks over every span of a text ask without a cast.
  bool isPlaceholder() const { return placeholder_; }

  // The span's text with placeholders as U+FFFC.
  virtual std::string toPlainText() const = 0;
  // Whether both would lay out the same (callbacks are not compared).
  virtual bool sameLayout(const InlineSpan& other) const = 0;
  // Calls f for this span and every descendant, depth first; stops when f answers false.
  virtual bool visit(const std::function<bool(const InlineSpan&)>& f) const = 0;

 protected:
  struct PlaceholderKind {};
  InlineSpan(PlaceholderKind, std::optional<TextStyle> style)
      : style(std::move(style)), placeholder_(true) {}

 private:
  bool placeholder_ = false;
};

class TextSpan : public InlineSpan {
 public:
  struct Args {
    std::string text = {};
    std::optional<TextStyle> style = {};
    std::vector<InlineSpanPtr> children = {};
    // Called when the span's text is tapped.
    std::function<void()> onTap = {};
    std::optional<std::string> semanticsLabel = {};
  };
  explicit TextSpan(Args a);
  explicit TextSpan(std::string text, std::optional<TextStyle> style = std::nullopt);

  std::string text;
  std::vector<InlineSpanPtr> children;
  std::function<void()> onTap;
  std::optional<std::string> semanticsLabel;

  std::string toPlainText() const override;
  bool sameLayout(const InlineSpan& other) const override;
  bool visit(const std::function<bool(const InlineSpan&)>& f) const override;
};

// A slot in the text filled by something laid out elsewhere (see WidgetSpan).
class PlaceholderSpan : public InlineSpan {
 public:
  PlaceholderSpan(PlaceholderAlignment alignment, TextBaseline baseline,
                  std::optional<TextStyle> style)
      : InlineSpan(PlaceholderKind{}, std::move(style)), alignment(alignment), baseline(baseline) {}
  PlaceholderAlignment alignment;
  TextBaseline baseline;

  std::string toPlainText() const override { return "\xEF\xBF\xBC"; }
  bool sameLayout(const InlineSpan& other) const override;
  bool visit(const std::function<bool(const InlineSpan&)>& f) const override { return f(*this); }
};

inline InlineSpanPtr textSpan(TextSpan::Args a) { return std::make_shared<TextSpan>(std::move(a)); }

}  // namespace ui
