#pragma once
// One node of the semantics tree: what accessibility announces for a part of the screen.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/foundation/geometry.hpp"
#include "platform/ui/rendering/semantics_configuration.hpp"

namespace ui {

class RenderObject;

struct SemanticsNode {
  int id = 0;
  std::string label;
  std::uint32_t flags = 0;
  // In view coordinates (empty for objects that are not boxes).
  Rect rect;
  // The render object the node stands for (null for the root).
  const RenderObject* owner = nullptr;
  bool mergesAllDescendants = false;
  std::vector<std::unique_ptr<SemanticsNode>> children;

  bool hasFlag(SemanticsFlag f) const { return (flags & static_cast<std::uint32_t>(f)) != 0; }
  // This node and all below it, depth first.
  std::size_t countNodes() const;
};

}  // namespace ui
