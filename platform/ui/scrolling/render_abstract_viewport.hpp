#pragma once
// What every viewport answers about itself, so that something inside any kind of scroll view
// (slivers or a single box) can be scrolled into view.
#include <optional>

namespace ui {

class RenderObject;
class ScrollPosition;

class RenderAbstractViewport {
 public:
  virtual ~RenderAbstractViewport() = default;
  // The position the viewport shows.
  virtual ScrollPosition* offset() const = 0;
  // The scroll offset at which `target` (a descendant) would sit at the leading edge of the
  // visible part (alignment 0) or at its trailing edge (1); none when it cannot be found.
  virtual std::optional<double> getOffsetToReveal(const RenderObject& target,
                                                  double alignment) const = 0;
};

}  // namespace ui
