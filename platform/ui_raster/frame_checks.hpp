#pragma once
// What the checks of a composited frame share: they look at the binding's last frame, and
// report what they find as screen problems while the checks are on.
#include <cstddef>

#include "platform/ui/foundation/debug_checks.hpp"
#include "platform/ui/rendering/render_view.hpp"
#include "platform/ui/widgets/widgets_binding.hpp"

namespace ui::raster {

// `find` (frame, view size) over the binding's last frame.
template <class Find>
auto findInLastFrame(WidgetsBinding& binding, Find find) {
  const RenderView& view = binding.renderView();
  return find(view.lastFrame(), view.configuration().size);
}

// Reports each finding of `find` in the binding's last frame (it has description() and where())
// as a screen problem of `kind`; answers how many. Nothing while the screen checks are off.
template <class Find>
std::size_t reportInLastFrame(WidgetsBinding& binding, ScreenProblemKind kind, Find find) {
  if (!debugChecksEnabled()) return 0;
  const auto found = findInLastFrame(binding, find);
  for (const auto& f : found) reportScreenProblem(ScreenProblem(kind, f.description(), f.where()));
  return found.size();
}

}  // namespace ui::raster
