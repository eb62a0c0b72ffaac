#pragma once
// Text: DefaultTextStyle for a subtree, RichText for spans, Text for the common case, WidgetSpan
// for widgets inside text.
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/rendering/render_paragraph.hpp"
#include "platform/ui/text/inline_span.hpp"
#include "platform/ui/widgets/inherited_widget.hpp"
#include "platform/ui/widgets/render_object_widget.hpp"
#include "platform/ui/widgets/stateless_widget.hpp"

namespace ui {

// A widget laid out inside text, like a character.
class WidgetSpan : public PlaceholderSpan {
 public:
  struct Args {
    WidgetPtr child = {};
    PlaceholderAlignment alignment = PlaceholderAlignment::bottom;
    TextBaseline baseline = TextBaseline::alphabetic;
    std::optional<TextStyle> style = {};
  };
  explicit WidgetSpan(Args a)
      : PlaceholderSpan(a.alignment, a.baseline, std::move(a.style)), child(std::move(a.child)) {}
  WidgetPtr child;
  bool sameLayout(const InlineSpan& other) const override;
  // The widgets of every WidgetSpan in the tree, in text order.
  static WidgetList extractFromInlineSpan(const InlineSpan& span);
};

struct DefaultTextStyleArgs {
  KeyPtr key = {};
  TextStyle style = {};
  std::optional<TextAlign> textAlign = {};
  bool softWrap = true;
  TextOverflow overflow = TextOverflow::clip;
  std::optional<int> maxLines = {};
  TextWidthBasis textWidthBasis = TextWidthBasis::parent;
  WidgetPtr child = {};
};
class DefaultTextStyle : public InheritedWidgetWith<DefaultTextStyleArgs> {
 public:
  using InheritedWidgetWith::InheritedWidgetWith;
  bool updateShouldNotify(const InheritedWidget& old) const override;
  // The nearest one, or the fallback (no style) when there is none.
  static const DefaultTextStyle& of(BuildContext& context);
  static const DefaultTextStyle& fallback();
  // A DefaultTextStyle that merges the given style and settings into the enclosing one.
  static WidgetPtr merge(BuildContext& context, DefaultTextStyleArgs args);
};

// Builds a DefaultTextStyle merged into the one above it.
class DefaultTextStyleMerge : public WidgetWith<StatelessWidget, DefaultTextStyleArgs> {
 public:
  using WidgetWith::WidgetWith;
  WidgetPtr build(BuildContext& context) const override;
};

struct RichTextArgs {
  KeyPtr key = {};
  InlineSpanPtr text = {};
  TextAlign textAlign = TextAlign::start;
  TextDirection textDirection = TextDirection::ltr;
  bool softWrap = true;
  TextOverflow overflow = TextOverflow::clip;
  double textScaleFactor = 1.0;
  std::optional<int> maxLines = {};
  TextWidthBasis textWidthBasis = TextWidthBasis::parent;
};
class RichText : public WidgetWith<MultiChildRenderObjectWidget, RichTextArgs> {
 public:
  explicit RichText(RichTextArgs a);
  const WidgetList& childWidgets() const override { return children_; }
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject&) const override;
  RenderParagraph::Config config() const;

 private:
  WidgetList children_;
};

struct TextArgs {
  KeyPtr key = {};
  std::optional<TextStyle> style = {};
  std::optional<TextAlign> textAlign = {};
  std::optional<TextDirection> textDirection = {};
  std::optional<bool> softWrap = {};
  std::optional<TextOverflow> overflow = {};
  std::optional<double> textScaleFactor = {};
  std::optional<int> maxLines = {};
  std::optional<std::string> semanticsLabel = {};
  std::optional<TextWidthBasis> textWidthBasis = {};
};
class Text : public WidgetWith<StatelessWidget, TextArgs> {
 public:
  explicit Text(std::string data, TextArgs args = {});
  // Text made of spans.
  static std::shared_ptr<const Text> rich(InlineSpanPtr span, TextArgs args = {});

  // The text given (empty for rich text), and the spans (none for plain text).
  std::optional<std::string> data;
  InlineSpanPtr textSpan;

  WidgetPtr build(BuildContext& context) const override;

 private:
  struct RichTag {};
  Text(RichTag, InlineSpanPtr span, TextArgs args);
};

}  // namespace ui
