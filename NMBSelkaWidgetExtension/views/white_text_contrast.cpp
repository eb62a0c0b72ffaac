/*
 * Blends the background over the widget's backdrop first, because a contrast ratio is meaningful
 * only between the colours actually seen.
 */
#include "NMBSelkaWidgetExtension/views/white_text_contrast.hpp"

#include "platform/widgetkit/widget_backdrop.hpp"

namespace selka {

double whiteTextContrast(ui::Color background, const viewkit::EnvironmentValues& environment) {
  return ui::Color::contrastRatio(ui::Color(0xFFFFFFFF),
                                  widgetkit::shownOverWidgetBackdrop(background, environment));
}

}  // namespace selka
