/*
 * Folds one semantics configuration into another, leaving the two descendant switches as they
 * were.
 */
#include "platform/ui/rendering/semantics_configuration.hpp"

namespace ui {

void SemanticsConfiguration::absorb(const SemanticsConfiguration& other) {
  if (!other.label.empty()) label += (label.empty() ? "" : "\n") + other.label;
  flags |= other.flags;
}

}  // namespace ui
