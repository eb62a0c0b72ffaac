/*
 * Builds the widget list for the system version it is given, making new widget objects on each
 * call. Later versions only append, so the earlier widgets keep their places in the list.
 */
#include "NMBSelkaWidgetExtension/bundle/home_widgets_bundle.hpp"

#include "NMBSelkaWidgetExtension/hitmap/subject_hitmap_widget.hpp"
#include "NMBSelkaWidgetExtension/hot_rank/subject_collection_widget.hpp"
#include "NMBSelkaWidgetExtension/movie/nmb_selka_widget.hpp"
#include "NMBSelkaWidgetExtension/podcast/player_widget.hpp"
#include "NMBSelkaWidgetExtension/podcast/playlist_widget.hpp"

namespace selka {

std::vector<std::shared_ptr<const widgetkit::Widget>> HomeWidgetsBundle::body(
    const viewkit::OperatingSystemVersion& os) const {
  std::vector<std::shared_ptr<const widgetkit::Widget>> widgets{
      std::make_shared<const NMBSelkaWidget>(),
      std::make_shared<const SubjectCollectionWidget>(),
  };
  // The checks are lower bounds and add up: 15 gives 2 widgets, 16 gives 3 and 17 gives 6.
  if (os.isAtLeast(16)) widgets.push_back(std::make_shared<const SubjectHitmapWidget>());
  if (os.isAtLeast(17)) {
    widgets.push_back(std::make_shared<const PlaylistWidget>());
    widgets.push_back(std::make_shared<const PlayerWidget>());
    widgets.push_back(std::make_shared<const PlayerKeloWidget>());
  }
  return widgets;
}

}  // namespace selka
