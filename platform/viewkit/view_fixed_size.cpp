#include "platform/viewkit/view_fixed_size.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace viewkit {

void RenderViewFixedSize::set(bool horizontal, bool vertical) {
  horizontal_ = horizontal;
  vertical_ = vertical;
  markNeedsLayout();
}

void RenderViewFixedSize::performLayout() {
  const ui::BoxConstraints& c = constraints();
  if (!child()) {
    setSize(c.smallest());
    return;
  }
  child()->layout(
      ui::BoxConstraints(horizontal_ ? 0 : c.minWidth, horizontal_ ? ui::kInfinity : c.maxWidth,
                         vertical_ ? 0 : c.minHeight, vertical_ ? ui::kInfinity : c.maxHeight),
      true);
  const ui::Size childSize = child()->size();
  const ui::Size bounded = c.constrain(childSize);
  setSize({horizontal_ ? childSize.width : bounded.width,
           vertical_ ? childSize.height : bounded.height});
  setChildOffset({});
  const ui::Size over = excess();
  debugNoteLayoutProblem(over.width > 0 || over.height > 0);
}

ui::Size RenderViewFixedSize::excess() const {
  // Half a pixel is rounding, not a squeeze.
  constexpr double kTolerance = 0.5;
  const ui::BoxConstraints& c = constraints();
  auto past = [](double length, double offer) {
    return std::isfinite(offer) && length > offer + kTolerance ? length - offer : 0.0;
  };
  return {horizontal_ ? past(size().width, c.maxWidth) : 0.0,
          vertical_ ? past(size().height, c.maxHeight) : 0.0};
}

std::optional<ui::ScreenProblem> RenderViewFixedSize::debugLayoutProblem() const {
  const ui::Size over = excess();
  if (!(over.width > 0 || over.height > 0)) return std::nullopt;
  const ui::BoxConstraints& c = constraints();
  char buffer[200];
  if (over.width > 0 && over.height > 0) {
    std::snprintf(buffer, sizeof buffer,
                  "A view of a fixed size %.1f x %.1f is given %.1f x %.1f pixels.", size().width,
                  size().height, c.maxWidth, c.maxHeight);
  } else if (over.width > 0) {
    std::snprintf(buffer, sizeof buffer,
                  "A view of a fixed width of %.1f pixels is given %.1f pixels (%.1f too few).",
                  size().width, c.maxWidth, over.width);
  } else {
    std::snprintf(buffer, sizeof buffer,
                  "A view of a fixed height of %.1f pixels is given %.1f pixels (%.1f too few).",
                  size().height, c.maxHeight, over.height);
  }
  return ui::ScreenProblem(ui::ScreenProblemKind::squeezedView, buffer, debugWhere());
}

std::unique_ptr<ui::RenderObject> ViewFixedSize::createRenderObject(ui::BuildContext&) const {
  return std::make_unique<RenderViewFixedSize>(horizontal, vertical);
}

void ViewFixedSize::updateRenderObject(ui::BuildContext&, ui::RenderObject& r) const {
  static_cast<RenderViewFixedSize&>(r).set(horizontal, vertical);
}

}  // namespace viewkit
