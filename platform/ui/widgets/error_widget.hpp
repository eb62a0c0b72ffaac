#pragma once
// Shown where a widget failed to build. The builder can be replaced (for example to show
// nothing in production).
#include <functional>
#include <string>

#include "platform/ui/foundation/error_reporting.hpp"
#include "platform/ui/widgets/render_object_widget.hpp"

namespace ui {

class ErrorWidget : public LeafRenderObjectWidget {
 public:
  explicit ErrorWidget(std::string message) : message(std::move(message)) {}
  const std::string message;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;

  using Builder = std::function<WidgetPtr(const ErrorDetails&)>;
  static Builder builder;
  static WidgetPtr withDetails(const ErrorDetails& details);
};

}  // namespace ui
