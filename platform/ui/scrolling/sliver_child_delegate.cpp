/*
 * Supplies the children of lazy lists and grids, either from a builder or from a fixed list, and
 * matches keys back to indexes. Both delegates pass each child through wrapSliverChild(), which
 * hides the child's key behind a SaltedKey on the outermost wrapper. Key lookups therefore arrive
 * with the salted key and must unwrap it before searching.
 */
#include "platform/ui/scrolling/sliver_child_delegate.hpp"

#include "platform/ui/scrolling/keep_alive.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/repaint_boundary.hpp"

namespace ui {

WidgetPtr wrapSliverChild(WidgetPtr child, bool addAutomaticKeepAlives, bool addRepaintBoundaries) {
  if (!child) return nullptr;
  // The key is taken first because the child is moved into the wrappers below. A child without a
  // key gets a wrapper without one.
  KeyPtr key = child->key() ? std::make_shared<SaltedKey>(child->key()) : nullptr;
  if (addRepaintBoundaries) child = make<RepaintBoundary>({.child = std::move(child)});
  if (addAutomaticKeepAlives) child = make<AutomaticKeepAlive>(std::move(child));
  return make<KeyedSubtree>({.key = std::move(key), .child = std::move(child)});
}

SliverChildBuilderDelegate::SliverChildBuilderDelegate(Args args) : args_(std::move(args)) {
  // A negative count is treated as an empty list, so estimatedChildCount() never reports less than
  // zero.
  if (args_.childCount && *args_.childCount < 0) args_.childCount = 0;
}

WidgetPtr SliverChildBuilderDelegate::build(BuildContext& context, int index) const {
  if (index < 0 || (args_.childCount && index >= *args_.childCount) || !args_.builder)
    return nullptr;
  WidgetPtr child;
  try {
    child = args_.builder(context, index);
  } catch (...) {
    // A throwing builder costs only this one child, which is replaced by an error widget;
    // returning nothing would read as the end of the list.
    child = reportBuildError("building the child at index " + std::to_string(index));
  }
  return wrapSliverChild(std::move(child), args_.addAutomaticKeepAlives,
                         args_.addRepaintBoundaries);
}

std::optional<int> SliverChildBuilderDelegate::findIndexByKey(const Key& key) const {
  if (!args_.findChildIndexCallback) return std::nullopt;
  // The wrapper's key hides the child's; look through it.
  if (auto* salted = dynamic_cast<const SaltedKey*>(&key); salted && salted->inner())
    return args_.findChildIndexCallback(*salted->inner());
  return args_.findChildIndexCallback(key);
}

SliverChildListDelegate::SliverChildListDelegate(Args args) : args_(std::move(args)) {
  for (std::size_t i = 0; i < args_.children.size(); ++i) {
    const auto& c = args_.children[i];
    // With duplicate keys emplace keeps the first entry, so the lowest index wins.
    if (c && c->key()) keyToIndex_.emplace(c->key(), static_cast<int>(i));
  }
}

WidgetPtr SliverChildListDelegate::build(BuildContext&, int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= args_.children.size()) return nullptr;
  return wrapSliverChild(args_.children[static_cast<std::size_t>(index)],
                         args_.addAutomaticKeepAlives, args_.addRepaintBoundaries);
}

bool SaltedKey::equals(const Key& other) const {
  auto* o = dynamic_cast<const SaltedKey*>(&other);
  return o && keysEqual(o->inner_, inner_);
}

// Built from the inner key's hash alone, so wrappers that compare equal also hash equal; without
// an inner key the result is 7.
std::size_t SaltedKey::hash() const { return (inner_ ? inner_->hash() : 0) * 31 + 7; }

std::string SaltedKey::toString() const {
  return "[salted " + (inner_ ? inner_->toString() : "") + "]";
}

bool SliverChildListDelegate::shouldRebuild(const SliverChildDelegate& oldDelegate) const {
  auto* old = dynamic_cast<const SliverChildListDelegate*>(&oldDelegate);
  return !old || old->args_.children != args_.children;
}

std::optional<int> SliverChildListDelegate::findIndexByKey(const Key& key) const {
  const Key* k = &key;
  if (auto* salted = dynamic_cast<const SaltedKey*>(k); salted && salted->inner())
    k = salted->inner().get();
  // An aliasing pointer that owns nothing: it lets a borrowed key be looked up in a map of shared
  // pointers, and must not outlive this call.
  KeyPtr probe(std::shared_ptr<const Key>{}, k);
  auto it = keyToIndex_.find(probe);
  if (it == keyToIndex_.end()) return std::nullopt;
  return it->second;
}

}  // namespace ui
