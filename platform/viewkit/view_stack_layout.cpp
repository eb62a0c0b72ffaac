/*
 * Lays out children in a row or column, sharing the offered length by priority and flexibility,
 * and provides the spacer that fills what is left. With a finite offer, children are measured at
 * nothing and at a very long length, then laid out for real, highest priority and least flexible
 * first; with no limit they take their own lengths. The totals then give the stack's size, the
 * overflow kept for the debug report, and the children's offsets.
 */
#include "platform/viewkit/view_stack_layout.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/viewkit/view_overflow.hpp"

namespace viewkit {
namespace {

// Stands in for "as long as you like" when measuring how far a child grows: a finite length, so
// views that fill their proposal show it (infinity would give them their small ideal size).
constexpr double kLongSide = 1e6;

struct Axes {
  StackAxis axis;
  double main(ui::Size s) const { return axis == StackAxis::horizontal ? s.width : s.height; }
  double cross(ui::Size s) const { return axis == StackAxis::horizontal ? s.height : s.width; }
  ui::BoxConstraints offer(double main, double cross) const {
    return axis == StackAxis::horizontal ? ui::BoxConstraints(0, main, 0, cross)
                                         : ui::BoxConstraints(0, cross, 0, main);
  }
  ui::Size size(double main, double cross) const {
    return axis == StackAxis::horizontal ? ui::Size{main, cross} : ui::Size{cross, main};
  }
  ui::Offset offset(double main, double cross) const {
    return axis == StackAxis::horizontal ? ui::Offset{main, cross} : ui::Offset{cross, main};
  }
};

// Turns negative, infinite and NaN lengths into 0, so that one bad length cannot spoil the sums.
double safe(double v) { return std::isfinite(v) ? std::max(0.0, v) : 0.0; }

}  // namespace

void RenderViewStack::set(StackAxis axis, double crossAlignment, double spacing,
                          std::vector<double> priorities) {
  axis_ = axis;
  cross_ = crossAlignment;
  spacing_ = spacing;
  priorities_ = std::move(priorities);
  markNeedsLayout();
}

void RenderViewStack::performLayout() {
  const Axes ax{axis_};
  const ui::BoxConstraints& c = constraints();
  const auto& kids = children();
  const std::size_t n = kids.size();
  const double proposalMain = ax.main(c.biggest());
  const double proposalCross = ax.cross(c.biggest());
  const double spacing = safe(spacing_);
  const double gaps = n > 1 ? spacing * static_cast<double>(n - 1) : 0;

  std::vector<double> mains(n, 0);
  if (std::isinf(proposalMain)) {
    // No limit along the axis: every child takes its own length.
    for (std::size_t i = 0; i < n; ++i) {
      kids[i]->layout(ax.offer(ui::kInfinity, proposalCross), true);
      mains[i] = ax.main(kids[i]->size());
    }
  } else {
    std::vector<double> least(n), flexibility(n), priority(n);
    for (std::size_t i = 0; i < n; ++i) {
      // This and the long offer below are trials. The layout at the final share must come last,
      // because the child's size is read again for the thickness and the offsets.
      kids[i]->layout(ax.offer(0, proposalCross), true);
      least[i] = safe(ax.main(kids[i]->size()));
      // A spacer keeps its minimum length even where it is offered nothing.
      if (const auto* spacer = dynamic_cast<const RenderViewSpacer*>(kids[i])) {
        // The spacer constrains itself to its offer, so at 0 it measures 0 and its minimum has to
        // be read directly.
        least[i] = std::max(least[i], safe(spacer->minLength()));
      }
      kids[i]->layout(ax.offer(kLongSide, proposalCross), true);
      flexibility[i] = safe(ax.main(kids[i]->size())) - least[i];
      // A missing or non-finite priority counts as 0; a NaN would break the ordering the sort
      // needs.
      priority[i] = i < priorities_.size() && std::isfinite(priorities_[i]) ? priorities_[i] : 0;
    }
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    // Within a priority, rigid children go first so that what they leave unused passes to the
    // flexible ones. Equal children keep their order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      if (priority[a] != priority[b]) return priority[a] > priority[b];
      return flexibility[a] < flexibility[b];
    });
    double remaining = std::max(0.0, proposalMain - gaps);
    std::size_t k = 0;
    while (k < n) {
      // One priority group at a time; lower groups keep their minimum in reserve.
      std::size_t end = k;
      while (end < n && priority[order[end]] == priority[order[k]]) ++end;
      double reserve = 0;
      for (std::size_t j = end; j < n; ++j) reserve += least[order[j]];
      // With 280 remaining and lower groups needing 40, this group shares 240.
      double groupLeft = std::max(0.0, remaining - reserve);
      for (std::size_t j = k; j < end; ++j) {
        const std::size_t i = order[j];
        // An equal split of what is left, but not below the child's least. With 280 for children
        // fixed at 50 and 100 and a spacer, the shares are 93.3, 115 and 130, as the first leaves
        // 230 for two and the second 130 for one. A least above what is left is still offered, so
        // the stack can overflow.
        const double share = std::max(groupLeft / static_cast<double>(end - j), least[i]);
        kids[i]->layout(ax.offer(share, proposalCross), true);
        mains[i] = safe(ax.main(kids[i]->size()));
        groupLeft = std::max(0.0, groupLeft - mains[i]);
        remaining = std::max(0.0, remaining - mains[i]);
      }
      k = end;
    }
  }

  double thickness = 0;
  double length = gaps;
  for (std::size_t i = 0; i < n; ++i) {
    thickness = std::max(thickness, safe(ax.cross(kids[i]->size())));
    length += mains[i];
  }
  // The stack itself stays within its constraints: a length of 106 under a limit of 100 gives a
  // size of 100 and an overflow of 6.
  setSize(c.constrain(ax.size(length, thickness)));
  // Children that keep more than the stack was given pass it: along it (fixed views that do not
  // fit side by side) or across it (a child thicker than the stack).
  overflow_ = lengthPast(length, ax.main(size()));
  crossOverflow_ = lengthPast(thickness, ax.cross(size()));
  debugNoteLayoutProblem(overflow_ > 0 || crossOverflow_ > 0);
  const double crossSpace = ax.cross(size());
  double at = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double free = crossSpace - ax.cross(kids[i]->size());
    // An alignment of -1, 0 or 1 turns 40 free into an offset of 0, 20 or 40. For a child thicker
    // than the stack, free is negative, and at 0 it sticks out equally at both ends.
    boxData(*kids[i]).offset = ax.offset(at, free * (cross_ + 1) / 2);
    at += mains[i] + spacing;
  }
}

std::optional<ui::ScreenProblem> RenderViewStack::debugLayoutProblem() const {
  if (!(overflow_ > 0 || crossOverflow_ > 0)) return std::nullopt;
  const bool horizontal = axis_ == StackAxis::horizontal;
  const std::string description =
      horizontal
          ? overflowDescription("HStack", overflow_, "right", crossOverflow_, "vertical axis")
          : overflowDescription("VStack", crossOverflow_, "horizontal axis", overflow_, "bottom");
  return ui::ScreenProblem(ui::ScreenProblemKind::overflow, description, debugWhere());
}

std::unique_ptr<ui::RenderObject> ViewStack::createRenderObject(ui::BuildContext&) const {
  return std::make_unique<RenderViewStack>(axis, crossAlignment, spacing, priorities);
}

void ViewStack::updateRenderObject(ui::BuildContext&, ui::RenderObject& r) const {
  static_cast<RenderViewStack&>(r).set(axis, crossAlignment, spacing, priorities);
}

void RenderViewSpacer::setMinLength(double minLength) {
  minLength_ = minLength;
  markNeedsLayout();
}

void RenderViewSpacer::performLayout() {
  const ui::BoxConstraints& c = constraints();
  const double least = safe(minLength_);
  // With a minimum of 8, a limit of 30 gives 30, while a limit of 5 or none gives 8; constrain()
  // below then cuts the 8 back to 5.
  auto along = [least](double max) { return std::isfinite(max) ? std::max(least, max) : least; };
  // Only a direct parent counts: with another render object between it and the stack, the spacer
  // grows on both axes. Directly in a stack it asks for no cross length, so it adds no thickness.
  const auto* stack = dynamic_cast<const RenderViewStack*>(parent());
  ui::Size s;
  if (!stack) {
    s = {along(c.maxWidth), along(c.maxHeight)};
  } else if (stack->axis() == StackAxis::horizontal) {
    s = {along(c.maxWidth), 0};
  } else {
    s = {0, along(c.maxHeight)};
  }
  setSize(c.constrain(s));
}

std::unique_ptr<ui::RenderObject> ViewSpacer::createRenderObject(ui::BuildContext&) const {
  return std::make_unique<RenderViewSpacer>(minLength);
}

void ViewSpacer::updateRenderObject(ui::BuildContext&, ui::RenderObject& r) const {
  static_cast<RenderViewSpacer&>(r).setMinLength(minLength);
}

}  // namespace viewkit
