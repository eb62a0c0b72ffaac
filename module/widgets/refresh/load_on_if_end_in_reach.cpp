/*
 * Schedules a single check of the scroll position for after the frame, then loads if the end is
 * close enough.
 */
#include "module/widgets/refresh/load_on_if_end_in_reach.hpp"

#include "platform/ui/scheduler/scheduler_binding.hpp"
#include "platform/ui/scrolling/scroll_position.hpp"

namespace app {

void loadOnIfEndInReach(std::shared_ptr<ui::ScrollController> scroll, std::function<void()> load,
                        double reach) {
  if (!scroll || !load) return;
  // The weak pointer keeps a waiting callback from prolonging the controller's life.
  ui::SchedulerBinding::instance().addPostFrameCallback(
      [weak = std::weak_ptr<ui::ScrollController>(scroll), reach,
       load = std::move(load)](runtime::Duration) {
        const auto controller = weak.lock();
        // position() is meaningful only with exactly one attached view.
        if (!controller || controller->positions().size() != 1) return;
        const ui::ScrollPosition& position = controller->position();
        // With reach 100, 80 left below loads and 120 does not; exactly 100 still loads.
        if (!position.hasContentDimensions() || position.extentAfter() > reach) return;
        load();
      });
}

}  // namespace app
