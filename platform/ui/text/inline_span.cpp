/*
 * Builds text spans and answers questions about a span tree by recursing through its children: the
 * joined plain text, layout equality, and a depth-first walk that can stop early. Null children
 * are skipped in text and walks.
 */
#include "platform/ui/text/inline_span.hpp"

namespace ui {

TextSpan::TextSpan(Args a)
    : InlineSpan(std::move(a.style)),
      text(std::move(a.text)),
      children(std::move(a.children)),
      onTap(std::move(a.onTap)),
      semanticsLabel(std::move(a.semanticsLabel)) {}

TextSpan::TextSpan(std::string t, std::optional<TextStyle> s)
    : InlineSpan(std::move(s)), text(std::move(t)) {}

std::string TextSpan::toPlainText() const {
  std::string out = text;
  for (const auto& c : children)
    if (c) out += c->toPlainText();
  return out;
}

bool TextSpan::sameLayout(const InlineSpan& other) const {
  auto* o = dynamic_cast<const TextSpan*>(&other);
  if (!o || o->text != text || o->style != style || o->children.size() != children.size())
    return false;
  for (std::size_t i = 0; i < children.size(); ++i) {
    // A null child matches only a null at the same index; a pair of nulls moves on, so neither is
    // dereferenced below.
    if (!children[i] || !o->children[i]) {
      if (children[i] != o->children[i]) return false;
      continue;
    }
    if (!children[i]->sameLayout(*o->children[i])) return false;
  }
  return true;
}

bool TextSpan::visit(const std::function<bool(const InlineSpan&)>& f) const {
  if (!f(*this)) return false;
  // A false from a descendant is passed up through each level, so later siblings are not visited
  // either.
  for (const auto& c : children)
    if (c && !c->visit(f)) return false;
  return true;
}

bool PlaceholderSpan::sameLayout(const InlineSpan& other) const {
  auto* o = dynamic_cast<const PlaceholderSpan*>(&other);
  return o && o->alignment == alignment && o->baseline == baseline && o->style == style;
}

}  // namespace ui
