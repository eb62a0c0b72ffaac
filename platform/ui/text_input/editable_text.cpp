/*
 * Keeps a text controller, a focus node and a keyboard connection in step for one editable field.
 * Gaining focus opens the connection and losing it closes it; keyboard edits arrive in
 * updateEditingValue(), pass the formatters and go into the controller, whose listener triggers a
 * rebuild. Changes made by code take the other way, from the controller to the keyboard.
 * applyingKeyboardEdit_ tells the two directions apart, so an edit is not echoed to its sender.
 */
#include "platform/ui/text_input/editable_text.hpp"

#include "platform/runtime/errors.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/global_key.hpp"
#include "platform/ui/widgets/render_object_widget.hpp"
#include "platform/ui/widgets/text.hpp"

namespace ui {

namespace {

struct EditableBoxArgs {
  KeyPtr key = {};
  InlineSpanPtr text = {};
  RenderEditable::Config config = {};
  TextSelection selection = {};
  bool showCursor = false;
};
// Carries the values computed by build() to the RenderEditable. A rebuild passes all four again to
// the existing render object.
class EditableBox : public WidgetWith<LeafRenderObjectWidget, EditableBoxArgs> {
 public:
  using WidgetWith::WidgetWith;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override {
    auto r = std::make_unique<RenderEditable>(text, config);
    r->setSelection(selection);
    r->setShowCursor(showCursor);
    return r;
  }
  void updateRenderObject(BuildContext&, RenderObject& ro) const override {
    auto& r = static_cast<RenderEditable&>(ro);
    r.setText(text);
    r.setConfig(config);
    r.setSelection(selection);
    r.setShowCursor(showCursor);
  }
};

}  // namespace

std::unique_ptr<StateBase> EditableText::createState() const {
  return std::make_unique<EditableTextState>();
}

// The connection was attached with this state as its client, so it must not outlive it. After
// dispose() this finds no connection and does nothing.
EditableTextState::~EditableTextState() { closeConnection(); }

void EditableTextState::initState() {
  if (!widget().controller || !widget().focusNode)
    throw runtime::StateError("EditableText needs a controller and a focus node");
  editableKey_ = makeGlobalKey<>("editable");
  // Listening starts before autofocus asks for the focus, so the resulting change reaches
  // handleFocusChanged() and opens the keyboard.
  listen();
  if (widget().autofocus) widget().focusNode->requestFocus();
}

void EditableTextState::listen() {
  controllerHandle_ = widget().controller->listen([this] { handleControllerChanged(); });
  focusHandle_ = widget().focusNode->listen([this] { handleFocusChanged(); });
}

void EditableTextState::didUpdateWidget(const EditableText& oldWidget) {
  if (oldWidget.controller != widget().controller || oldWidget.focusNode != widget().focusNode) {
    // The old controller and node must stop calling this state before the new ones are listened
    // to.
    controllerHandle_.reset();
    focusHandle_.reset();
    if (!widget().controller || !widget().focusNode)
      throw runtime::StateError("EditableText needs a controller and a focus node");
    listen();
    // The new node may already have the focus, or lack it while a connection is open. No
    // notification would come for that, so the state is brought in line here.
    if (oldWidget.focusNode != widget().focusNode) handleFocusChanged();
    if (connection_) connection_->setEditingState(widget().controller->value());
  }
  if (widget().readOnly && connection_) closeConnection();
}

void EditableTextState::dispose() {
  controllerHandle_.reset();
  focusHandle_.reset();
  closeConnection();
}

void EditableTextState::openConnection() {
  if (widget().readOnly) return;
  // An attached connection is reused and only shown again. A new one gets its configuration from
  // the widget and then the current value, so the keyboard starts from the field's text.
  if (!hasInputConnection()) {
    TextInputConfiguration config;
    config.inputType = widget().keyboardType;
    config.inputAction = widget().textInputAction;
    config.obscureText = widget().obscureText;
    connection_ = TextInput::instance().attach(*this, config);
    connection_->setEditingState(widget().controller->value());
  }
  connection_->show();
}

void EditableTextState::closeConnection() {
  if (connection_) connection_->close();
  connection_.reset();
}

void EditableTextState::handleFocusChanged() {
  if (!mounted()) return;
  if (widget().focusNode->hasFocus()) {
    openConnection();
    // A field that gets focus shows its caret at the end unless one was placed.
    if (!widget().controller->selection().isValid()) {
      TextEditingValue v = widget().controller->value();
      v.selection = v.clampedSelection();
      widget().controller->setValue(v);
    }
  } else {
    closeConnection();
  }
  setState();
}

void EditableTextState::handleControllerChanged() {
  if (!mounted()) return;
  // Changes made by code reach the keyboard; the keyboard's own edits are already there.
  if (!applyingKeyboardEdit_ && connection_)
    connection_->setEditingState(widget().controller->value());
  setState();
}

// Without focus this only asks for it; the connection opens later, when handleFocusChanged() hears
// of the change.
void EditableTextState::requestKeyboard() {
  if (widget().focusNode->hasFocus()) {
    openConnection();
  } else {
    widget().focusNode->requestFocus();
  }
}

// Takes the focus and puts the caret at the tapped character. The focus change waits for a
// microtask, so the selection set here is already in place when handleFocusChanged() checks it,
// and the caret does not jump to the end.
void EditableTextState::handleTapUp(Offset localPosition) {
  if (widget().readOnly) return;
  requestKeyboard();
  // The global key leads to the render object, which alone can turn a point into a text position.
  if (Element* e = editableKey_->currentElement()) {
    if (auto* r = dynamic_cast<RenderEditable*>(e->findRenderObject())) {
      TextPosition p = r->positionForPoint(localPosition);
      TextEditingValue v = widget().controller->value();
      v.selection = TextSelection::collapsed(p.offset, p.affinity);
      v.selection = v.clampedSelection();
      widget().controller->setValue(v);
    }
  }
  if (widget().onTap) widget().onTap();
}

TextEditingValue EditableTextState::currentTextEditingValue() const {
  return widget().controller->value();
}

// With a formatter that admits only digits, "12" edited to "12a" comes back as "12": the
// controller keeps its text, onChanged is not called, and the keyboard is sent "12" to replace its
// own version.
void EditableTextState::updateEditingValue(const TextEditingValue& value) {
  if (!mounted() || widget().readOnly) return;
  auto& controller = *widget().controller;
  TextEditingValue old = controller.value();
  TextEditingValue next = applyFormatters(widget().inputFormatters, old, value);
  bool textChanged = next.text != old.text;
  applyingKeyboardEdit_ = true;
  try {
    controller.setValue(next);
  } catch (...) {
    // If a listener throws, the flag must still be cleared, or later changes made by code would no
    // longer reach the keyboard.
    applyingKeyboardEdit_ = false;
    throw;
  }
  applyingKeyboardEdit_ = false;
  // A refused edit: the keyboard learns the value that stands.
  if (!(next == value) && connection_) connection_->setEditingState(controller.value());
  // Runs last, with the flag cleared, so a value the callback sets on the controller is passed on
  // to the keyboard.
  if (textChanged && widget().onChanged) widget().onChanged(controller.text());
}

void EditableTextState::performAction(TextInputAction action) {
  if (!mounted()) return;
  // Only a field that may have several lines inserts the break, through the same formatters and
  // callbacks as typed text. With maxLines 1 the action goes on to completion and submission.
  if (action == TextInputAction::newline && (!widget().maxLines || *widget().maxLines > 1)) {
    updateEditingValue(widget().controller->value().replaceSelection("\n"));
    return;
  }
  // The callback replaces the default of giving up the focus for the four actions below;
  // onSubmitted is called in either case.
  if (widget().onEditingComplete) {
    widget().onEditingComplete();
  } else if (action == TextInputAction::done || action == TextInputAction::go ||
             action == TextInputAction::send || action == TextInputAction::search) {
    widget().focusNode->unfocus();
  }
  if (widget().onSubmitted) widget().onSubmitted(widget().controller->text());
}

void EditableTextState::connectionClosed() {
  // The connection has already ended, so it is dropped without close(). Unfocusing then keeps the
  // focus from staying on a field without a keyboard.
  connection_.reset();
  if (mounted()) widget().focusNode->unfocus();
}

WidgetPtr EditableTextState::build(BuildContext& context) {
  const auto& w = widget();
  TextStyle style = DefaultTextStyle::of(context).style.merge(w.style);
  // The values are matched to Config's fields by position, so their order must follow its
  // declaration.
  RenderEditable::Config config{w.textAlign,   w.maxLines,     w.minLines,       w.cursorColor,
                                w.cursorWidth, w.cursorHeight, w.selectionColor, w.obscureText};
  bool focused = w.focusNode->hasFocus();
  WidgetPtr box = make<EditableBox>({.key = editableKey_,
                                     .text = w.controller->buildTextSpan(style),
                                     .config = config,
                                     .selection = w.controller->selection(),
                                     .showCursor = focused && !w.readOnly});
  return make<GestureDetector>(
      {.onTapUp = [this](const TapUpDetails& d) { handleTapUp(d.localPosition); },
       .behavior = HitTestBehavior::opaque,
       .child = box});
}

}  // namespace ui
