#pragma once
// Builds the semantics tree of a render tree (after a frame, while semantics are wanted): a node
// for every render object with something to announce, under the nearest such ancestor; a
// merging object is one node holding the labels and flags of its whole subtree.
#include <memory>
#include <unordered_map>

#include "platform/ui/rendering/semantics_node.hpp"

namespace ui {

class SemanticsOwner {
 public:
  // Builds the tree anew from `root` (the render view).
  void rebuild(const RenderObject& root);
  // The root node (none before the first build).
  const SemanticsNode* rootSemanticsNode() const { return root_.get(); }
  // The node a render object owns, if it is one.
  const SemanticsNode* nodeOf(const RenderObject& object) const;

 private:
  void build(const RenderObject& object, SemanticsNode& parent);
  std::unique_ptr<SemanticsNode> root_;
  std::unordered_map<const RenderObject*, const SemanticsNode*> byOwner_;
  int nextId_ = 0;
};

}  // namespace ui
