#pragma once
// The editing core of a text field: shows the controller's text with a caret while focused,
// connects to the keyboard while it has focus (the keyboard shows and hides with the focus),
// runs every edit through the input formatters, and reports changes.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/text/text_style.hpp"
#include "platform/ui/text_input/focus_node.hpp"
#include "platform/ui/text_input/render_editable.hpp"
#include "platform/ui/text_input/text_editing_controller.hpp"
#include "platform/ui/text_input/text_input.hpp"
#include "platform/ui/text_input/text_input_formatter.hpp"
#include "platform/ui/widgets/global_key.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"

namespace ui {

struct EditableTextArgs {
  KeyPtr key = {};
  std::shared_ptr<TextEditingController> controller = {};
  std::shared_ptr<FocusNode> focusNode = {};
  TextStyle style = {};
  TextAlign textAlign = TextAlign::start;
  std::optional<int> maxLines = 1;
  std::optional<int> minLines = {};
  Color cursorColor = Color(0xFF2196F3);
  double cursorWidth = 2.0;
  std::optional<double> cursorHeight = {};
  Color selectionColor = Color(0x662196F3);
  bool obscureText = false;
  bool readOnly = false;
  bool autofocus = false;
  TextInputType keyboardType = TextInputType::text;
  TextInputAction textInputAction = TextInputAction::done;
  std::vector<TextInputFormatterPtr> inputFormatters = {};
  std::function<void(const std::string&)> onChanged = {};
  std::function<void(const std::string&)> onSubmitted = {};
  std::function<void()> onEditingComplete = {};
  // A tap on the text (after it took the focus).
  std::function<void()> onTap = {};
};

class EditableText : public WidgetWith<StatefulWidget, EditableTextArgs> {
 public:
  using WidgetWith::WidgetWith;
  std::unique_ptr<StateBase> createState() const override;
};

class EditableTextState : public State<EditableText>, public TextInputClient {
 public:
  ~EditableTextState() override;
  void initState() override;
  void didUpdateWidget(const EditableText& oldWidget) override;
  void dispose() override;
  WidgetPtr build(BuildContext& context) override;

  // Focuses the field (and shows the keyboard), or shows the keyboard again when it has focus.
  void requestKeyboard();
  bool hasInputConnection() const { return connection_ && connection_->attached(); }

  // ---- TextInputClient ----
  TextEditingValue currentTextEditingValue() const override;
  void updateEditingValue(const TextEditingValue& value) override;
  void performAction(TextInputAction action) override;
  void connectionClosed() override;

 private:
  void listen();
  void handleFocusChanged();
  void handleControllerChanged();
  void openConnection();
  void closeConnection();
  void handleTapUp(Offset localPosition);

  ListenerHandle controllerHandle_;
  ListenerHandle focusHandle_;
  std::unique_ptr<TextInputConnection> connection_;
  bool applyingKeyboardEdit_ = false;
  std::shared_ptr<GlobalKeyBase> editableKey_;
};

}  // namespace ui
