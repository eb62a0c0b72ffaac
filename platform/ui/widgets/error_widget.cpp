/*
 * Turns error details into a widget: withDetails describes them as text, and the render object
 * made for the widget shows that text.
 */
#include "platform/ui/widgets/error_widget.hpp"

#include "platform/ui/rendering/render_error_box.hpp"

namespace ui {

std::unique_ptr<RenderObject> ErrorWidget::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderErrorBox>(message);
}

WidgetPtr ErrorWidget::withDetails(const ErrorDetails& details) {
  return std::make_shared<ErrorWidget>(describeErrorDetails(details));
}

ErrorWidget::Builder ErrorWidget::builder = &ErrorWidget::withDetails;

}  // namespace ui
