#pragma once
// A text field: an editable text with a hint, an optional border and fill, and a counter when a
// maximum length is set. The maximum counts user-perceived characters (grapheme clusters): an
// emoji made of several code points is one, and the character after the limit is refused.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/painting/color.hpp"
#include "platform/ui/text_input/editable_text.hpp"

namespace ui {

enum class InputBorderKind { none, underline, outline };

struct InputDecoration {
  std::optional<std::string> hintText = {};
  std::optional<TextStyle> hintStyle = {};
  std::optional<int> hintMaxLines = {};
  InputBorderKind border = InputBorderKind::underline;
  Color borderColor = Color(0x61000000);
  Color focusedBorderColor = Color(0xFF2196F3);
  double borderWidth = 1.0;
  double outlineRadius = 4.0;
  // "" hides the counter; none shows "count/maxLength" when there is a maximum length.
  std::optional<std::string> counterText = {};
  std::optional<TextStyle> counterStyle = {};
  // None: a default for the border kind (nothing when collapsed).
  std::optional<EdgeInsets> contentPadding = {};
  bool isDense = false;
  // No padding and no border at all.
  bool isCollapsed = false;
  bool filled = false;
  std::optional<Color> fillColor = {};
  WidgetPtr prefix = {};
  WidgetPtr suffix = {};
};

struct TextFieldArgs {
  KeyPtr key = {};
  // None: the field keeps its own.
  std::shared_ptr<TextEditingController> controller = {};
  std::shared_ptr<FocusNode> focusNode = {};
  // None: a bare field (as a collapsed decoration).
  std::optional<InputDecoration> decoration = InputDecoration{};
  TextStyle style = {};
  TextAlign textAlign = TextAlign::start;
  // None: as many lines as the text needs.
  std::optional<int> maxLines = 1;
  std::optional<int> minLines = {};
  // In grapheme clusters; none: no limit.
  std::optional<int> maxLength = {};
  bool enabled = true;
  bool readOnly = false;
  bool autofocus = false;
  bool obscureText = false;
  TextInputType keyboardType = TextInputType::text;
  TextInputAction textInputAction = TextInputAction::done;
  std::vector<TextInputFormatterPtr> inputFormatters = {};
  Color cursorColor = Color(0xFF2196F3);
  double cursorWidth = 2.0;
  std::optional<double> cursorHeight = {};
  std::function<void(const std::string&)> onChanged = {};
  std::function<void(const std::string&)> onSubmitted = {};
  std::function<void()> onEditingComplete = {};
  std::function<void()> onTap = {};
};

class TextField : public WidgetWith<StatefulWidget, TextFieldArgs> {
 public:
  using WidgetWith::WidgetWith;
  std::unique_ptr<StateBase> createState() const override;
};

class TextFieldState : public State<TextField> {
 public:
  void initState() override;
  void didUpdateWidget(const TextField& oldWidget) override;
  void dispose() override;
  WidgetPtr build(BuildContext& context) override;

  TextEditingController& effectiveController() const;
  FocusNode& effectiveFocusNode() const;
  // Focuses the field and shows the keyboard.
  void requestKeyboard();

 private:
  void ensureOwn();
  void listen();
  std::shared_ptr<TextEditingController> ownController_;
  TextEditingController* listenedController_ = nullptr;
  FocusNode* listenedFocusNode_ = nullptr;
  ListenerHandle controllerHandle_;
  ListenerHandle focusHandle_;
  std::shared_ptr<FocusNode> ownFocusNode_;
  std::shared_ptr<GlobalKey<EditableTextState>> editableKey_;
};

}  // namespace ui
