/*
 * Measures how far views pass their offer, decides whether a stack or the view itself reports it,
 * and words the message. Layout code gets its amounts from lengthPast, and the message functions
 * treat an amount above zero as an axis that was passed. Before a view reports itself,
 * stackReportsOverflowOf climbs its parents in search of a stack.
 */
#include "platform/viewkit/view_overflow.hpp"

#include <cmath>
#include <cstdio>

#include "platform/viewkit/view_stack_layout.hpp"
#include "platform/viewkit/view_zstack_layout.hpp"

namespace viewkit {
namespace {

bool isStackOfViews(const ui::RenderObject* node) {
  return dynamic_cast<const RenderViewStack*>(node) || dynamic_cast<const RenderViewZStack*>(node);
}

bool sameSize(ui::Size a, ui::Size b) {
  return std::abs(a.width - b.width) <= kOverflowTolerance &&
         std::abs(a.height - b.height) <= kOverflowTolerance;
}

std::string pixels(double amount) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", amount);
  return buffer;
}

}  // namespace

// The tolerance decides whether there is an overflow but is not taken off it: against an offer of
// 100, a length of 100.5 gives 0 and 106 gives 6.
double lengthPast(double length, double offer) {
  return std::isfinite(offer) && length > offer + kOverflowTolerance ? length - offer : 0.0;
}

bool stackReportsOverflowOf(const ui::RenderBox& box) {
  const ui::RenderObject* node = box.parent();
  // Views that pass their child's size on (clips, opacity, links) stand between the two.
  while (const auto* carrier = dynamic_cast<const ui::RenderBox*>(node)) {
    if (isStackOfViews(carrier)) return true;
    // A parent whose size differs by more than the tolerance did not pass this box's size on, so a
    // stack above it is not counted as holding the box. A parent with no size yet also ends the
    // climb.
    if (!carrier->hasSize() || !sameSize(carrier->size(), box.size())) return false;
    node = carrier->parent();
  }
  return false;
}

std::string overflowDescription(std::string_view view, double horizontal,
                                std::string_view horizontalSide, double vertical,
                                std::string_view verticalSide) {
  std::string out = "A " + std::string(view) + " overflowed";
  if (horizontal > 0)
    out += " by " + pixels(horizontal) + " pixels on the " + std::string(horizontalSide);
  if (horizontal > 0 && vertical > 0) out += " and";
  if (vertical > 0)
    out += " by " + pixels(vertical) + " pixels on the " + std::string(verticalSide);
  return out + ".";
}

ui::ScreenProblem squeezedViewProblem(ui::Size size, ui::Size offer, ui::Size over,
                                      std::string where) {
  char buffer[200];
  if (over.width > 0 && over.height > 0) {
    std::snprintf(buffer, sizeof buffer,
                  "A view of a fixed size %.1f x %.1f is given %.1f x %.1f pixels.", size.width,
                  size.height, offer.width, offer.height);
  } else if (over.width > 0) {
    std::snprintf(buffer, sizeof buffer,
                  "A view of a fixed width of %.1f pixels is given %.1f pixels (%.1f too few).",
                  size.width, offer.width, over.width);
  } else {
    // Also reached when neither amount is above zero, so callers must check for an excess first.
    std::snprintf(buffer, sizeof buffer,
                  "A view of a fixed height of %.1f pixels is given %.1f pixels (%.1f too few).",
                  size.height, offer.height, over.height);
  }
  return ui::ScreenProblem(ui::ScreenProblemKind::squeezedView, buffer, std::move(where));
}

}  // namespace viewkit
