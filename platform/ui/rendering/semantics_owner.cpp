/*
 * Turns a render tree into a semantics tree by recursive descent. rebuild() drops the old nodes
 * and index, makes a root with id 0, and has build() add nodes in tree order. An object without
 * content gets no node and passes its parent's node on to its children. Node pointers obtained
 * before a rebuild are invalid after it.
 */
#include "platform/ui/rendering/semantics_owner.hpp"

#include "platform/ui/rendering/render_box.hpp"
#include "platform/ui/rendering/render_object.hpp"

namespace ui {

namespace {

Rect globalRectOf(const RenderObject& object) {
  const auto* box = dynamic_cast<const RenderBox*>(&object);
  if (!box || !box->hasSize()) return {};
  const Offset at = box->localToGlobal(Offset::zero());
  return Rect::fromLTWH(at.dx, at.dy, box->size().width, box->size().height);
}

// Everything a merging object's subtree announces, in tree order.
void mergeSubtree(const RenderObject& object, SemanticsConfiguration& into) {
  SemanticsConfiguration c;
  object.describeSemanticsConfiguration(c);
  into.absorb(c);
  // The object's own label and flags are already absorbed here; only what lies below it is left
  // out.
  if (c.excludesDescendants) return;
  object.visitChildren([&](RenderObject& child) { mergeSubtree(child, into); });
}

}  // namespace

void SemanticsOwner::rebuild(const RenderObject& root) {
  byOwner_.clear();
  nextId_ = 0;
  root_ = std::make_unique<SemanticsNode>();
  root_->id = nextId_++;
  root_->rect = globalRectOf(root);
  root.visitChildren([&](RenderObject& child) { build(child, *root_); });
}

const SemanticsNode* SemanticsOwner::nodeOf(const RenderObject& object) const {
  auto it = byOwner_.find(&object);
  return it == byOwner_.end() ? nullptr : it->second;
}

void SemanticsOwner::build(const RenderObject& object, SemanticsNode& parent) {
  SemanticsConfiguration c;
  object.describeSemanticsConfiguration(c);
  if (c.mergesAllDescendants) {
    SemanticsConfiguration merged;
    mergeSubtree(object, merged);
    // The merged result already includes the object's own configuration, so it replaces c.
    // Excluding descendants then ends the descent below, or the absorbed labels would appear again
    // as child nodes.
    c = merged;
    c.mergesAllDescendants = true;
    c.excludesDescendants = true;
  }
  SemanticsNode* into = &parent;
  if (c.hasContent()) {
    auto node = std::make_unique<SemanticsNode>();
    node->id = nextId_++;
    node->label = c.label;
    node->flags = c.flags;
    node->rect = globalRectOf(object);
    node->owner = &object;
    node->mergesAllDescendants = c.mergesAllDescendants;
    // Taken before the move into the parent; the node stays at this address when the children
    // vector grows.
    into = node.get();
    byOwner_.emplace(&object, into);
    parent.children.push_back(std::move(node));
  }
  if (c.excludesDescendants) return;
  object.visitChildren([&](RenderObject& child) { build(child, *into); });
}

}  // namespace ui
