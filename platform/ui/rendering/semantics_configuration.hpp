#pragma once
// What a render object tells accessibility about itself: a label, flags (a button ...), and
// how its descendants take part (merged into one node with it, or left out).
#include <cstdint>
#include <string>

namespace ui {

enum class SemanticsFlag : std::uint32_t {
  isButton = 1u << 0,
};

struct SemanticsConfiguration {
  std::string label;
  std::uint32_t flags = 0;
  // The object and all its descendants are announced as one node.
  bool mergesAllDescendants = false;
  // The descendants are not announced at all.
  bool excludesDescendants = false;

  bool hasFlag(SemanticsFlag f) const { return (flags & static_cast<std::uint32_t>(f)) != 0; }
  void setFlag(SemanticsFlag f, bool on = true) {
    if (on) {
      flags |= static_cast<std::uint32_t>(f);
    } else {
      flags &= ~static_cast<std::uint32_t>(f);
    }
  }
  // Whether the object is a node of its own (it has something to announce).
  bool hasContent() const { return !label.empty() || flags != 0 || mergesAllDescendants; }
  // Takes in another's label (on a line of its own) and flags, as a merged node does.
  void absorb(const SemanticsConfiguration& other);
};

}  // namespace ui
