#pragma once

#include <functional>
#include <memory>

#include "platform/ui/scrolling/scroll_controller.hpp"

namespace app {

// After the frame that lays out the rows just added, calls `load` when the list on `scroll` (one
// view) has its end in view, or within `reach` below it: a page too short to fill the view leaves
// nothing to scroll towards the end, so the next one is asked for by itself. Call it only after a
// page was added, never after a failed load, so that a failing server is not asked again by
// itself; `load` decides whether there is more and whether a load is already out (wrap it in
// whileMounted).
void loadOnIfEndInReach(std::shared_ptr<ui::ScrollController> scroll, std::function<void()> load,
                        double reach = 0);

}  // namespace app
