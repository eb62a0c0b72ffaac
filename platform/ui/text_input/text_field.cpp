/*
 * Builds a decorated field around an EditableText and rebuilds it when the text or the focus
 * changes. The state uses the widget's controller and focus node, or makes its own where none is
 * given. ensureOwn must run before listen, because the effective getters dereference whichever
 * object applies. build works from the inside out: editable, hint, prefix and suffix, padding and
 * border, tap area, counter.
 */
#include "platform/ui/text_input/text_field.hpp"

#include "platform/runtime/text.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/stack.hpp"
#include "platform/ui/widgets/text.hpp"

namespace ui {

std::unique_ptr<StateBase> TextField::createState() const {
  return std::make_unique<TextFieldState>();
}

// Objects made here are kept until dispose, even if the widget later supplies its own. If it then
// stops supplying one, the earlier object, with its earlier text, is used again.
void TextFieldState::ensureOwn() {
  if (!widget().controller && !ownController_)
    ownController_ = std::make_shared<TextEditingController>();
  if (!widget().focusNode && !ownFocusNode_)
    ownFocusNode_ = std::make_shared<FocusNode>("TextField");
}

void TextFieldState::initState() {
  // Made once and passed to the editable in each build, so requestKeyboard can reach its state
  // wherever build places it.
  editableKey_ = makeGlobalKey<EditableTextState>("text field");
  ensureOwn();
  listen();
}

void TextFieldState::didUpdateWidget(const TextField&) {
  ensureOwn();
  listen();
}

void TextFieldState::listen() {
  // The hint, the counter and the border follow the text and the focus.
  if (listenedController_ != &effectiveController()) {
    listenedController_ = &effectiveController();
    controllerHandle_ = listenedController_->listen([this] {
      if (mounted()) setState();
    });
  }
  if (listenedFocusNode_ != &effectiveFocusNode()) {
    listenedFocusNode_ = &effectiveFocusNode();
    focusHandle_ = listenedFocusNode_->listen([this] {
      if (mounted()) setState();
    });
  }
}

void TextFieldState::dispose() {
  // The subscriptions go first, so disposing the objects can't call back into this state. Just the
  // field's own objects are disposed; supplied ones stay with the caller.
  controllerHandle_.reset();
  focusHandle_.reset();
  if (ownFocusNode_) ownFocusNode_->dispose();
  if (ownController_) ownController_->dispose();
}

TextEditingController& TextFieldState::effectiveController() const {
  return widget().controller ? *widget().controller : *ownController_;
}

FocusNode& TextFieldState::effectiveFocusNode() const {
  return widget().focusNode ? *widget().focusNode : *ownFocusNode_;
}

void TextFieldState::requestKeyboard() {
  if (!widget().enabled) return;
  // There is no current state while the editable is not in the tree, and the request is then
  // dropped.
  if (auto* s = editableKey_->currentState()) s->requestKeyboard();
}

WidgetPtr TextFieldState::build(BuildContext&) {
  const TextField& w = widget();
  auto controller = w.controller ? w.controller : ownController_;
  auto focus = w.focusNode ? w.focusNode : ownFocusNode_;
  // A copy, so the length limit can be appended after the caller's formatters without touching the
  // widget's list.
  std::vector<TextInputFormatterPtr> formatters = w.inputFormatters;
  if (w.maxLength)
    formatters.push_back(std::make_shared<LengthLimitingTextInputFormatter>(*w.maxLength));

  // A disabled field is passed on as read-only and without autofocus, whatever the widget asks
  // for.
  WidgetPtr editable = make<EditableText>({.key = editableKey_,
                                           .controller = controller,
                                           .focusNode = focus,
                                           .style = w.style,
                                           .textAlign = w.textAlign,
                                           .maxLines = w.maxLines,
                                           .minLines = w.minLines,
                                           .cursorColor = w.cursorColor,
                                           .cursorWidth = w.cursorWidth,
                                           .cursorHeight = w.cursorHeight,
                                           .obscureText = w.obscureText,
                                           .readOnly = w.readOnly || !w.enabled,
                                           .autofocus = w.autofocus && w.enabled,
                                           .keyboardType = w.keyboardType,
                                           .textInputAction = w.textInputAction,
                                           .inputFormatters = formatters,
                                           .onChanged = w.onChanged,
                                           .onSubmitted = w.onSubmitted,
                                           .onEditingComplete = w.onEditingComplete,
                                           .onTap = w.onTap});
  // Taps on a disabled editable are ignored here; the outer GestureDetector still receives them,
  // but requestKeyboard returns early.
  if (!w.enabled) editable = make<IgnorePointer>({.child = editable});

  InputDecoration d =
      w.decoration.value_or(InputDecoration{.border = InputBorderKind::none, .isCollapsed = true});
  const std::string& text = controller->text();
  WidgetPtr input = editable;
  // The hint shares a Stack with the editable while the text is empty. The first typed character
  // notifies the controller's listener, and the rebuild leaves the hint out.
  if (d.hintText && text.empty()) {
    // The field's own style is the base, so the hint keeps its font and size unless hintStyle
    // overrides them.
    TextStyle hintStyle =
        w.style.merge(d.hintStyle.value_or(TextStyle{.color = Color(0x99000000)}));
    input = make<Stack>(
        {.children = {make<Text>(*d.hintText, TextArgs{.style = hintStyle,
                                                       .overflow = TextOverflow::ellipsis,
                                                       .maxLines = d.hintMaxLines.value_or(1)}),
                      editable}});
  }
  if (d.prefix || d.suffix) {
    WidgetList row;
    if (d.prefix) row.push_back(d.prefix);
    // Expanded gives the input the width that prefix and suffix leave over.
    row.push_back(make<Expanded>(input));
    if (d.suffix) row.push_back(d.suffix);
    input = make<Row>(std::move(row));
  }

  EdgeInsets padding;
  // An explicit padding wins, even for a collapsed decoration. Otherwise an outline gets 12 and
  // 16, or 12 and 12 when dense, and the other kinds get 0 and 12, or 0 and 8.
  if (d.contentPadding) {
    padding = *d.contentPadding;
  } else if (!d.isCollapsed) {
    double v = d.isDense ? 8 : 12;
    padding = d.border == InputBorderKind::outline ? EdgeInsets::symmetric(12, v + 4)
                                                   : EdgeInsets::symmetric(0, v);
  }
  std::optional<BoxDecoration> box;
  // Focus changes the line's color and doubles its width, so the default border goes from 1 to 2.
  // The focus listener causes the rebuild that shows it.
  bool focused = focus->hasFocus();
  Color line = focused ? d.focusedBorderColor : d.borderColor;
  if (!d.isCollapsed && d.border == InputBorderKind::underline) {
    box = BoxDecoration{
        .border = Border{.bottom = BorderSide{line, focused ? d.borderWidth * 2 : d.borderWidth}}};
  } else if (!d.isCollapsed && d.border == InputBorderKind::outline) {
    box = BoxDecoration{.border = Border::all(line, focused ? d.borderWidth * 2 : d.borderWidth),
                        .borderRadius = BorderRadius::circular(d.outlineRadius)};
  }
  if (d.filled) {
    // A fill needs a box even when no border made one, so collapsed and borderless fields can be
    // filled too.
    if (!box) box = BoxDecoration{};
    box->color = d.fillColor.value_or(Color(0x0A000000));
  }
  WidgetPtr field = make<Container>({.padding = padding, .decoration = box, .child = input});
  // A tap anywhere on the field (its padding too) focuses it.
  field = make<GestureDetector>({.onTap = [this] { requestKeyboard(); },
                                 .behavior = HitTestBehavior::opaque,
                                 .child = field});

  // An empty counterText hides the counter and any other text replaces it. By default "hello" with
  // a maxLength of 10 shows "5/10", counted in grapheme clusters.
  if (w.maxLength && !(d.counterText && d.counterText->empty())) {
    std::string counter = d.counterText.value_or(std::to_string(runtime::graphemeCount(text)) +
                                                 "/" + std::to_string(*w.maxLength));
    TextStyle counterStyle =
        d.counterStyle.value_or(TextStyle{.color = Color(0x99000000), .fontSize = 12});
    // The counter is added outside the GestureDetector, so tapping it does not focus the field.
    field = make<Column>(
        {.mainAxisSize = MainAxisSize::min,
         .crossAxisAlignment = CrossAxisAlignment::stretch,
         .children = {
             field, make<Align>({.alignment = Alignment::centerRight(),
                                 .child = make<Text>(counter, TextArgs{.style = counterStyle})})}});
  }
  return field;
}

}  // namespace ui
