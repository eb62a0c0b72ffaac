/*
 * Counts a semantics subtree recursively; a leaf answers 1.
 */
#include "platform/ui/rendering/semantics_node.hpp"

namespace ui {

std::size_t SemanticsNode::countNodes() const {
  std::size_t n = 1;
  for (const auto& c : children) n += c->countNodes();
  return n;
}

}  // namespace ui
