/*
 * Turns text widgets into a RenderParagraph. Text fills in its unset settings from the nearest
 * DefaultTextStyle and the media query, puts its string or spans under one root TextSpan, and
 * passes that to a RichText. RichText collects the widgets embedded in the spans as its children
 * and creates or updates the render object.
 */
#include "platform/ui/widgets/text.hpp"

#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/semantics.hpp"

namespace ui {

bool WidgetSpan::sameLayout(const InlineSpan& other) const {
  auto* o = dynamic_cast<const WidgetSpan*>(&other);
  // A different widget may have a different size, but that shows up in its own layout.
  return o && PlaceholderSpan::sameLayout(other);
}

WidgetList WidgetSpan::extractFromInlineSpan(const InlineSpan& span) {
  WidgetList out;
  span.visit([&](const InlineSpan& s) {
    if (!s.isPlaceholder()) return true;
    // A placeholder of another kind adds nothing to the list.
    if (auto* w = dynamic_cast<const WidgetSpan*>(&s)) out.push_back(w->child);
    return true;
  });
  return out;
}

bool DefaultTextStyle::updateShouldNotify(const InheritedWidget& oldWidget) const {
  auto& o = static_cast<const DefaultTextStyle&>(oldWidget);
  // The child is left out of the comparison: replacing only the child gives dependents no reason
  // to rebuild.
  return !(o.style == style) || o.textAlign != textAlign || o.softWrap != softWrap ||
         o.overflow != overflow || o.maxLines != maxLines || o.textWidthBasis != textWidthBasis;
}

const DefaultTextStyle& DefaultTextStyle::fallback() {
  // Built on first use and kept until the program ends, so the reference that of() returns stays
  // valid.
  static const DefaultTextStyle f(DefaultTextStyleArgs{});
  return f;
}

const DefaultTextStyle& DefaultTextStyle::of(BuildContext& context) {
  // The lookup also registers the caller as a dependent, so it is rebuilt when updateShouldNotify
  // reports a change.
  const auto* d = context.dependOnInheritedWidgetOfExactType<DefaultTextStyle>();
  return d ? *d : fallback();
}

WidgetPtr DefaultTextStyle::merge(BuildContext&, DefaultTextStyleArgs args) {
  // Nothing is merged yet. The enclosing style is looked up when the new widget builds, from its
  // own place in the tree.
  return make<DefaultTextStyleMerge>(std::move(args));
}

WidgetPtr DefaultTextStyleMerge::build(BuildContext& context) const {
  const DefaultTextStyle& parent = DefaultTextStyle::of(context);
  // The given style is laid over the parent's. An unset textAlign or maxLines comes from the
  // parent: with a parent maxLines of 2 and none given here, the result is 2.
  return make<DefaultTextStyle>({.style = parent.style.merge(style),
                                 .textAlign = textAlign ? textAlign : parent.textAlign,
                                 .softWrap = softWrap,
                                 .overflow = overflow,
                                 .maxLines = maxLines ? maxLines : parent.maxLines,
                                 .textWidthBasis = textWidthBasis,
                                 .child = child});
}

RichText::RichText(RichTextArgs a) : WidgetWith(std::move(a)) {
  // Collected once in the constructor, as the spans do not change afterwards; without text the
  // list stays empty.
  if (text) children_ = WidgetSpan::extractFromInlineSpan(*text);
}

// Used for both creating and updating the render object, so a setting added here reaches both
// paths.
RenderParagraph::Config RichText::config() const {
  return {textAlign, textDirection, softWrap, overflow, textScaleFactor, maxLines, textWidthBasis};
}

std::unique_ptr<RenderObject> RichText::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderParagraph>(text, config());
}

void RichText::updateRenderObject(BuildContext&, RenderObject& r) const {
  // The existing render object is kept across widget changes, so text and settings are both handed
  // over again.
  auto& p = static_cast<RenderParagraph&>(r);
  p.setText(text);
  p.setConfig(config());
}

Text::Text(std::string d, TextArgs args) : WidgetWith(std::move(args)), data(std::move(d)) {}

Text::Text(RichTag, InlineSpanPtr span, TextArgs args)
    : WidgetWith(std::move(args)), textSpan(std::move(span)) {}

std::shared_ptr<const Text> Text::rich(InlineSpanPtr span, TextArgs args) {
  // Uses new because the constructor is private and make_shared could not call it.
  return std::shared_ptr<const Text>(new Text(RichTag{}, std::move(span), std::move(args)));
}

WidgetPtr Text::build(BuildContext& context) const {
  const DefaultTextStyle& d = DefaultTextStyle::of(context);
  TextStyle effective = d.style;
  // A style with inherit set is merged over the default one; a style without it replaces the
  // default completely.
  if (style) effective = style->inherit ? d.style.merge(*style) : *style;
  // The media query is consulted, and depended on, only when no scale was given.
  double scale = textScaleFactor ? *textScaleFactor : MediaQuery::textScaleFactorOf(context);
  InlineSpanPtr span;
  // Plain text sets data and rich text leaves it unset, so an empty string still counts as plain
  // text. Rich spans become the child of a span that carries the effective style.
  if (data) {
    span = std::make_shared<TextSpan>(TextSpan::Args{.text = *data, .style = effective});
  } else {
    span = std::make_shared<TextSpan>(TextSpan::Args{.style = effective, .children = {textSpan}});
  }
  // The widget's own setting wins, then the DefaultTextStyle. Alignment ends at start if neither
  // has one, and direction is left to right unless given.
  WidgetPtr rich =
      make<RichText>({.text = std::move(span),
                      .textAlign = textAlign.value_or(d.textAlign.value_or(TextAlign::start)),
                      .textDirection = textDirection.value_or(TextDirection::ltr),
                      .softWrap = softWrap.value_or(d.softWrap),
                      .overflow = overflow.value_or(d.overflow),
                      .textScaleFactor = scale,
                      .maxLines = maxLines ? maxLines : d.maxLines,
                      .textWidthBasis = textWidthBasis.value_or(d.textWidthBasis)});
  // A label of its own is announced in place of the text.
  if (!semanticsLabel) return rich;
  return make<Semantics>(
      {.label = *semanticsLabel, .excludeSemantics = true, .child = std::move(rich)});
}

}  // namespace ui
