/*
 * Searches the element tree of the current binding through lazy finders. A Finder holds a
 * predicate, which matches() asks about one element, and a source, which evaluate() runs to list
 * the elements found. The source walks the tree anew on each call, so one finder serves before and
 * after a rebuild, but the raw pointers it returns should not be kept across one. Positional and
 * relative finders wrap other finders in a new source, while the other functions in find build
 * predicates.
 */
#include "platform/ui/testing/finders.hpp"

#include <algorithm>
#include <set>

#include "platform/runtime/errors.hpp"
#include "platform/ui/rendering/render_object.hpp"
#include "platform/ui/rendering/semantics_owner.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/text.hpp"
#include "platform/ui/widgets/widgets_binding.hpp"

namespace ui::testing {

namespace {

bool isOffstage(const Element& e) {
  auto* o = dynamic_cast<const Offstage*>(&e.widget());
  return o && o->offstage;
}

void collect(Element& e, bool skipOffstage, std::vector<Element*>& out) {
  out.push_back(&e);
  // The Offstage element itself stays in the result; only what lies below it is left out.
  if (skipOffstage && isOffstage(e)) return;
  e.visitChildren([&](Element& c) { collect(c, skipOffstage, out); });
}

std::string plainTextOf(const Element& e, bool findRichText) {
  if (auto* t = dynamic_cast<const Text*>(&e.widget())) {
    // The string wins over a span if a Text has both.
    if (t->data) return *t->data;
    return t->textSpan ? t->textSpan->toPlainText() : std::string();
  }
  if (findRichText) {
    if (auto* r = dynamic_cast<const RichText*>(&e.widget()))
      return r->text ? r->text->toPlainText() : std::string();
  }
  return {};
}

// plainTextOf gives the same empty result for a widget without text and for one that is no text
// widget at all; this test tells them apart.
bool isTextWidget(const Element& e, bool findRichText) {
  return dynamic_cast<const Text*>(&e.widget()) ||
         (findRichText && dynamic_cast<const RichText*>(&e.widget()));
}

}  // namespace

std::vector<Element*> collectElements(bool skipOffstage) {
  std::vector<Element*> out;
  // Without a binding or a root element there is no tree, and finders find nothing instead of
  // failing.
  if (!WidgetsBinding::hasInstance()) return out;
  Element* root = WidgetsBinding::instance().rootElement();
  if (root) collect(*root, skipOffstage, out);
  return out;
}

Finder::Finder(std::string description, Predicate predicate, bool skipOffstage)
    : description_(std::move(description)), predicate_(std::move(predicate)) {
  // The source captures this copy, not the Finder: finders are returned and copied by value, and a
  // captured this would dangle.
  Predicate p = predicate_;
  source_ = [p, skipOffstage] {
    std::vector<Element*> out;
    for (Element* e : collectElements(skipOffstage))
      if (p(*e)) out.push_back(e);
    return out;
  };
}

// For derived finders: evaluate() uses the source alone, and the predicate serves only matches().
Finder::Finder(std::string description, Predicate predicate, Source source)
    : description_(std::move(description)),
      predicate_(std::move(predicate)),
      source_(std::move(source)) {}

std::vector<Element*> Finder::evaluate() const {
  return source_ ? source_() : std::vector<Element*>{};
}

Finder Finder::first() const {
  // Captured by value, as the new finder may outlive this one.
  Finder self = *this;
  return Finder("first of " + description_, predicate_, [self] {
    auto all = self.evaluate();
    if (all.size() > 1) all.resize(1);
    return all;
  });
}

Finder Finder::last() const {
  Finder self = *this;
  return Finder("last of " + description_, predicate_, [self] {
    auto all = self.evaluate();
    // back() on an empty vector is undefined, so no match must return early.
    if (all.empty()) return all;
    return std::vector<Element*>{all.back()};
  });
}

Finder Finder::at(std::size_t index) const {
  Finder self = *this;
  return Finder("item " + std::to_string(index) + " of " + description_, predicate_, [self, index] {
    auto all = self.evaluate();
    // Counts from 0: with three matches, at(2) is the last and at(3) finds nothing.
    if (index >= all.size()) return std::vector<Element*>{};
    return std::vector<Element*>{all[index]};
  });
}

// Walks the subtree of each element that `of` finds and tests it with matching's predicate. The
// source of `matching` never runs, so only its condition counts here.
Finder descendantFinder(const Finder& of, const Finder& matching, bool matchRoot) {
  return Finder("descendant " + matching.description() + " of " + of.description(),
                matching.predicate_, [of, matching, matchRoot] {
                  std::vector<Element*> out;
                  // Roots can nest: if `of` finds A and a B inside A, whatever lies under B is
                  // reached twice but listed once.
                  std::set<Element*> seen;
                  for (Element* root : of.evaluate()) {
                    std::vector<Element*> sub;
                    // Offstage parts below the root are skipped here, whatever the two finders
                    // were built with.
                    collect(*root, true, sub);
                    for (Element* e : sub) {
                      // Leaves out the root of this walk only: a nested root B still counts as a
                      // descendant in the walk from A.
                      if (e == root && !matchRoot) continue;
                      if (matching.matches(*e) && seen.insert(e).second) out.push_back(e);
                    }
                  }
                  return out;
                });
}

// Climbs the parents from each start, so the nearest ancestor comes first. Starts can share
// ancestors: for two children of one row, `seen` lets the row in once.
Finder ancestorFinder(const Finder& of, const Finder& matching, bool matchRoot) {
  return Finder("ancestor " + matching.description() + " of " + of.description(),
                matching.predicate_, [of, matching, matchRoot] {
                  std::vector<Element*> out;
                  std::set<Element*> seen;
                  for (Element* start : of.evaluate()) {
                    if (matchRoot && matching.matches(*start) && seen.insert(start).second)
                      out.push_back(start);
                    for (Element* e = start->parent(); e; e = e->parent())
                      if (matching.matches(*e) && seen.insert(e).second) out.push_back(e);
                  }
                  return out;
                });
}

namespace find {

Finder text(const std::string& text, bool findRichText, bool skipOffstage) {
  return Finder(
      "text \"" + text + "\"",
      [text, findRichText](const Element& e) {
        return isTextWidget(e, findRichText) && plainTextOf(e, findRichText) == text;
      },
      skipOffstage);
}

Finder textContaining(const std::string& part, bool findRichText, bool skipOffstage) {
  return Finder(
      "text containing \"" + part + "\"",
      [part, findRichText](const Element& e) {
        return isTextWidget(e, findRichText) &&
               plainTextOf(e, findRichText).find(part) != std::string::npos;
      },
      skipOffstage);
}

// A null key finds nothing, rather than matching the widgets that have no key.
Finder byKey(const KeyPtr& key, bool skipOffstage) {
  return Finder(
      "key " + (key ? key->toString() : std::string("null")),
      [key](const Element& e) { return key && keysEqual(e.widget().key(), key); }, skipOffstage);
}

// Compares addresses: an equal widget built separately does not match, and a null pointer matches
// none.
Finder byWidget(const WidgetPtr& widget, bool skipOffstage) {
  return Finder(
      "the widget " + (widget ? widget->toStringShort() : std::string("null")),
      [widget](const Element& e) { return &e.widget() == widget.get(); }, skipOffstage);
}

Finder byWidgetPredicate(std::function<bool(const Widget&)> predicate, std::string description,
                         bool skipOffstage) {
  return Finder(
      std::move(description), [predicate](const Element& e) { return predicate(e.widget()); },
      skipOffstage);
}

Finder byElementPredicate(std::function<bool(const Element&)> predicate, std::string description,
                          bool skipOffstage) {
  return Finder(std::move(description), std::move(predicate), skipOffstage);
}

namespace {
const SemanticsNode* semanticsNodeOf(const Element& e) {
  RenderObject* r = e.ownRenderObject();
  // An element with no render object of its own is simply no match, even while semantics are off.
  if (!r) return nullptr;
  const SemanticsOwner* owner = WidgetsBinding::instance().pipelineOwner().semanticsOwner();
  // Thrown while the finder is evaluated, not when it is made, so semantics may be turned on in
  // between.
  if (!owner)
    throw runtime::StateError(
        "semantics are off: hold the handle of ensureSemantics() while finding by semantics");
  // May be null; both callers treat that as no match.
  return owner->nodeOf(*r);
}
}  // namespace

Finder bySemanticsLabel(const std::string& label, bool skipOffstage) {
  return Finder(
      "semantics label \"" + label + "\"",
      [label](const Element& e) {
        const SemanticsNode* node = semanticsNodeOf(e);
        return node && node->label == label;
      },
      skipOffstage);
}

Finder bySemanticsFlag(SemanticsFlag flag, bool skipOffstage) {
  return Finder(
      std::string("semantics flag ") + (flag == SemanticsFlag::isButton ? "isButton" : "?"),
      [flag](const Element& e) {
        const SemanticsNode* node = semanticsNodeOf(e);
        return node && node->hasFlag(flag);
      },
      skipOffstage);
}

// Forwards to the function in ui::testing, which is a friend of Finder and so can use its private
// constructor and predicate.
Finder descendant(const Finder& of, const Finder& matching, bool matchRoot) {
  return descendantFinder(of, matching, matchRoot);
}
Finder ancestor(const Finder& of, const Finder& matching, bool matchRoot) {
  return ancestorFinder(of, matching, matchRoot);
}

}  // namespace find
}  // namespace ui::testing
