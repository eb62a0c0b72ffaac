/*
 * Turns both editable views into one stateful toolkit widget, told apart only by line limit and
 * least height. Each build reads the binding once and passes the string down as a plain argument,
 * while the state holds the text controller across rebuilds and reconciles it with that string.
 * Edits run the other way, from the toolkit's field through onChanged to the binding's setter.
 */
#include "platform/viewkit/text_field.hpp"

#include <memory>

#include "platform/ui/text_input/text_editing_controller.hpp"
#include "platform/ui/text_input/text_field.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"
#include "platform/viewkit/text.hpp"

namespace viewkit {
namespace {

// The platform's placeholder text colour.
ui::Color placeholderColor(const EnvironmentValues& env) {
  return env.colorScheme == ColorScheme::dark ? ui::Color(0x4DEBEBF5) : ui::Color(0x4D3C3C43);
}

struct BoundFieldArgs {
  ui::KeyPtr key = {};
  std::string text;
  std::function<void(std::string)> onChanged;
  std::string placeholder;
  ui::TextStyle style;
  ui::Color placeholderColor;
  std::optional<int> maxLines = 1;
  double minHeight = 0;
};

class BoundField : public ui::WidgetWith<ui::StatefulWidget, BoundFieldArgs> {
 public:
  using WidgetWith::WidgetWith;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class BoundFieldState : public ui::State<BoundField> {
 public:
  void initState() override {
    controller_ = std::make_shared<ui::TextEditingController>(widget().text);
  }
  void didUpdateWidget(const BoundField&) override {
    // If "ab" is typed and the next build reads "ab" back, the controller is left alone. If the
    // setter stored "AB" or ignored the edit, the strings differ and the bound one overwrites what
    // was typed.
    if (controller_->text() != widget().text) controller_->setText(widget().text);
  }
  ui::WidgetPtr build(ui::BuildContext&) override {
    ui::TextStyle hint = widget().style;
    hint.color = widget().placeholderColor;
    ui::InputDecoration decoration;
    decoration.hintText = widget().placeholder;
    decoration.hintStyle = hint;
    decoration.border = ui::InputBorderKind::none;
    decoration.isCollapsed = true;
    // The callback keeps its own copy of the setter, so it needs neither this state nor its
    // current widget when it runs.
    auto onChanged = widget().onChanged;
    ui::WidgetPtr field =
        ui::make<ui::TextField>({.controller = controller_,
                                 .decoration = decoration,
                                 .style = widget().style,
                                 .maxLines = widget().maxLines,
                                 .onChanged = [onChanged](const std::string& text) {
                                   // A binding may come without a setter, and calling an empty
                                   // std::function throws.
                                   if (onChanged) onChanged(text);
                                 }});
    if (widget().minHeight <= 0) return field;
    return ui::make<ui::ConstrainedBox>(
        {.constraints = ui::BoxConstraints(0, ui::kInfinity, widget().minHeight, ui::kInfinity),
         .child = ui::make<ui::Align>({.alignment = ui::Alignment::topLeft(), .child = field})});
  }

 private:
  std::shared_ptr<ui::TextEditingController> controller_;
};

std::unique_ptr<ui::StateBase> BoundField::createState() const {
  return std::make_unique<BoundFieldState>();
}

ui::WidgetPtr boundField(const ViewContext& context, const std::string& placeholder,
                         const Binding& binding, std::optional<int> maxLines, double minHeight) {
  // A binding without a getter counts as empty text, so the placeholder shows.
  return ui::make<BoundField>({.text = binding.get ? binding.get() : std::string(),
                               .onChanged = binding.set,
                               .placeholder = placeholder,
                               .style = textStyleFor(context.environment),
                               .placeholderColor = placeholderColor(context.environment),
                               .maxLines = maxLines,
                               .minHeight = minHeight});
}

}  // namespace

ui::WidgetPtr TextField::build(const ViewContext& context) const {
  return boundField(context, placeholder, text, 1, 0);
}

ui::WidgetPtr TextEditor::build(const ViewContext& context) const {
  return boundField(context, placeholder, text, std::nullopt, minHeight);
}

}  // namespace viewkit
