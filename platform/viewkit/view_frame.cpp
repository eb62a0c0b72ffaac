#include "platform/viewkit/view_frame.hpp"

#include <algorithm>
#include <cmath>

#include "platform/viewkit/view_overflow.hpp"

namespace viewkit {
namespace {

struct Side {
  std::optional<double> fixed, min, ideal, max;
};

double clampTo(double v, const Side& s) {
  if (s.max) v = std::min(v, *s.max);
  if (s.min) v = std::max(v, *s.min);
  return v;
}

// What the frame offers its child along one side (infinity: no limit).
double offered(const Side& s, double proposal) {
  if (s.fixed) return *s.fixed;
  if (!s.min && !s.max) return proposal;
  if (std::isinf(proposal)) return s.ideal ? clampTo(*s.ideal, s) : (s.max ? *s.max : proposal);
  return clampTo(proposal, s);
}

double chosen(const Side& s, double proposal, double child) {
  if (s.fixed) return *s.fixed;
  if (!s.min && !s.max) return child;
  const double p = std::isinf(proposal) ? s.ideal.value_or(child) : proposal;
  const double lower = s.min.value_or(child);
  const double upper = s.max.value_or(child);
  return std::max(lower, std::min(upper, p));
}

double finiteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

// Bad lengths (not a number, negative, an infinite fixed or least length) count as unset.
std::optional<double> usable(std::optional<double> v, bool infinityAllowed) {
  if (!v || std::isnan(*v) || *v < 0) return std::nullopt;
  if (std::isinf(*v) && !infinityAllowed) return std::nullopt;
  return v;
}

Side sideOf(std::optional<double> fixed, std::optional<double> min, std::optional<double> ideal,
            std::optional<double> max) {
  return {usable(fixed, false), usable(min, false), usable(ideal, false), usable(max, true)};
}

}  // namespace

void RenderViewFrame::setOptions(const FrameOptions& options) {
  options_ = options;
  markNeedsLayout();
}

void RenderViewFrame::performLayout() {
  const ui::BoxConstraints& c = constraints();
  const Side w = sideOf(options_.width, options_.minWidth, options_.idealWidth, options_.maxWidth);
  const Side h =
      sideOf(options_.height, options_.minHeight, options_.idealHeight, options_.maxHeight);
  const double offerW = std::max(0.0, offered(w, c.maxWidth));
  const double offerH = std::max(0.0, offered(h, c.maxHeight));
  ui::Size childSize{};
  if (child()) {
    child()->layout(ui::BoxConstraints(0, offerW, 0, offerH), true);
    childSize = child()->size();
  }
  // A side that would stay infinite (a max of infinity with no proposal) takes the child's.
  const double width = finiteOr(chosen(w, c.maxWidth, childSize.width), childSize.width);
  const double height = finiteOr(chosen(h, c.maxHeight, childSize.height), childSize.height);
  // A fixed side is that long even where less was offered (it then overflows, as views do);
  // other sides stay within the constraints, but for a least length.
  const ui::Size bounded = c.constrain(ui::Size{std::max(0.0, width), std::max(0.0, height)});
  // So is a least length: what holds the frame makes room for it, or overflows.
  const auto side = [](const Side& s, double length, double within) {
    if (s.fixed) return std::max(0.0, length);
    return s.min ? std::max(within, std::min(length, *s.min)) : within;
  };
  setSize({side(w, width, bounded.width), side(h, height, bounded.height)});
  setChildOffset(options_.alignment.toUi().inscribeOffset(childSize, size()));
  excess_ = {w.fixed ? lengthPast(size().width, c.maxWidth) : 0.0,
             h.fixed ? lengthPast(size().height, c.maxHeight) : 0.0};
  debugNoteLayoutProblem(excess_.width > 0 || excess_.height > 0);
}

std::optional<ui::ScreenProblem> RenderViewFrame::debugLayoutProblem() const {
  if (!(excess_.width > 0 || excess_.height > 0) || stackReportsOverflowOf(*this)) {
    return std::nullopt;
  }
  return squeezedViewProblem(size(), constraints().biggest(), excess_, debugWhere());
}

std::unique_ptr<ui::RenderObject> ViewFrame::createRenderObject(ui::BuildContext&) const {
  return std::make_unique<RenderViewFrame>(options);
}

void ViewFrame::updateRenderObject(ui::BuildContext&, ui::RenderObject& r) const {
  static_cast<RenderViewFrame&>(r).setOptions(options);
}

}  // namespace viewkit
