#pragma once
// Finders locate elements in the widget tree of the current binding, the way a page author
// names what a test should look at: by text, key, type, widget, or relative to another finder.

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/runtime/type_name.hpp"
#include "platform/ui/rendering/semantics_configuration.hpp"
#include "platform/ui/widgets/element.hpp"

namespace ui::testing {

class Finder {
 public:
  using Predicate = std::function<bool(const Element&)>;
  // A finder over every element in the tree (offstage parts skipped unless asked).
  Finder(std::string description, Predicate predicate, bool skipOffstage = true);

  std::vector<Element*> evaluate() const;
  std::size_t count() const { return evaluate().size(); }
  bool exists() const { return count() > 0; }
  const std::string& description() const { return description_; }
  // Whether an element satisfies this finder's own condition (for descendant/ancestor).
  bool matches(const Element& e) const { return predicate_ && predicate_(e); }

  Finder first() const;
  Finder last() const;
  Finder at(std::size_t index) const;

 private:
  using Source = std::function<std::vector<Element*>()>;
  Finder(std::string description, Predicate predicate, Source source);
  friend Finder descendantFinder(const Finder& of, const Finder& matching, bool matchRoot);
  friend Finder ancestorFinder(const Finder& of, const Finder& matching, bool matchRoot);

  std::string description_;
  Predicate predicate_;
  Source source_;
};

// Every element under the root, depth first, in paint order of siblings.
std::vector<Element*> collectElements(bool skipOffstage);

Finder descendantFinder(const Finder& of, const Finder& matching, bool matchRoot);
Finder ancestorFinder(const Finder& of, const Finder& matching, bool matchRoot);

namespace find {

// Text and RichText (with findRichText) widgets whose whole text is `text`.
Finder text(const std::string& text, bool findRichText = false, bool skipOffstage = true);
Finder textContaining(const std::string& part, bool findRichText = false, bool skipOffstage = true);
Finder byKey(const KeyPtr& key, bool skipOffstage = true);
// Widgets of exactly this type.
template <class W>
Finder byType(bool skipOffstage = true) {
  return Finder(
      "type " + runtime::unqualifiedTypeName<W>(),
      [](const Element& e) {
        const Widget& w = e.widget();
        return typeid(w) == typeid(W);
      },
      skipOffstage);
}
// Widgets of this type or one derived from it.
template <class W>
Finder bySubtype(bool skipOffstage = true) {
  return Finder(
      "subtype " + runtime::unqualifiedTypeName<W>(),
      [](const Element& e) { return dynamic_cast<const W*>(&e.widget()) != nullptr; },
      skipOffstage);
}
Finder byWidget(const WidgetPtr& widget, bool skipOffstage = true);
Finder byWidgetPredicate(std::function<bool(const Widget&)> predicate,
                         std::string description = "widget predicate", bool skipOffstage = true);
Finder byElementPredicate(std::function<bool(const Element&)> predicate,
                          std::string description = "element predicate", bool skipOffstage = true);
// Elements whose render object is a semantics node with exactly this label, or with this flag.
// Semantics must be on (a handle of WidgetTester::ensureSemantics() held, and a frame pumped):
// a StateError otherwise.
Finder bySemanticsLabel(const std::string& label, bool skipOffstage = true);
Finder bySemanticsFlag(SemanticsFlag flag, bool skipOffstage = true);
// Elements matching `matching` below (or above) those of `of`.
Finder descendant(const Finder& of, const Finder& matching, bool matchRoot = false);
Finder ancestor(const Finder& of, const Finder& matching, bool matchRoot = false);

}  // namespace find
}  // namespace ui::testing
