/*
 * Connects one client at a time to the keyboard and reports the keyboard's height as a bottom view
 * inset. Each attach takes a new connection id, and calls from a connection with an older id do
 * nothing. Typed values and actions travel the other way, from TextInput to the current client,
 * whose exceptions are reported instead of passed on.
 */
#include "platform/ui/text_input/text_input.hpp"

#include <cmath>

#include "platform/ui/dispatcher/platform_dispatcher.hpp"
#include "platform/ui/foundation/error_reporting.hpp"

namespace ui {

TextInputConnection::~TextInputConnection() { close(); }

bool TextInputConnection::attached() const {
  // The id is needed besides the client: a client that attaches twice matches both connections by
  // pointer, but just the newer one by id.
  return input_ && input_->client_ == client_ && input_->connectionId_ == id_;
}

void TextInputConnection::show() {
  if (attached()) input_->show(id_);
}

void TextInputConnection::setEditingState(const TextEditingValue& value) {
  if (attached()) input_->setEditingState(id_, value);
}

void TextInputConnection::close() {
  // A replaced connection skips this, so destroying it late can't detach the client that took
  // over.
  if (input_ && attached()) input_->close(id_);
  input_ = nullptr;
}

TextInput& TextInput::instance() {
  static thread_local TextInput input;
  return input;
}

std::unique_ptr<TextInputConnection> TextInput::attach(TextInputClient& client,
                                                       TextInputConfiguration configuration) {
  client_ = &client;
  configuration_ = configuration;
  editingState_ = client.currentTextEditingValue();
  // The new id detaches the previous connection. A visible keyboard stays up, so moving between
  // fields doesn't make it flicker.
  int id = ++connectionId_;
  return std::unique_ptr<TextInputConnection>(new TextInputConnection(*this, client, id));
}

void TextInput::setKeyboardHeight(double logicalHeight) {
  // NaN, infinite and negative heights become 0.
  keyboardHeight_ = std::isfinite(logicalHeight) && logicalHeight > 0 ? logicalHeight : 0.0;
  if (visible_) {
    // show returns early while visible_ is set, so it is cleared to apply the new height.
    visible_ = false;
    show(connectionId_);
  }
}

void TextInput::show(int id) {
  if (id != connectionId_ || !client_ || visible_) return;
  visible_ = true;
  auto& dispatcher = PlatformDispatcher::instance();
  EdgeInsets insets = dispatcher.viewInsets();
  // The height is in logical pixels and is scaled for the insets: 336 at a pixel ratio of 2 gives
  // 672.
  insets.bottom = keyboardHeight_ * dispatcher.devicePixelRatio();
  dispatcher.setViewInsets(insets);
}

void TextInput::hide() {
  if (!visible_) return;
  visible_ = false;
  auto& dispatcher = PlatformDispatcher::instance();
  EdgeInsets insets = dispatcher.viewInsets();
  insets.bottom = 0;
  dispatcher.setViewInsets(insets);
}

void TextInput::setEditingState(int id, const TextEditingValue& value) {
  if (id == connectionId_) editingState_ = value;
}

void TextInput::close(int id) {
  if (id != connectionId_ || !client_) return;
  client_ = nullptr;
  hide();
}

bool TextInput::enterText(const std::string& text) {
  return updateEditingValue(TextEditingValue::withCaretAtEnd(text));
}

bool TextInput::updateEditingValue(const TextEditingValue& value) {
  if (!client_) return false;
  editingState_ = value;
  try {
    client_->updateEditingValue(value);
  } catch (...) {
    reportError({std::current_exception(), "services library", "while updating the editing value"});
  }
  // True means a client was attached, even if it threw while handling the value.
  return true;
}

bool TextInput::performAction(TextInputAction action) {
  if (!client_) return false;
  try {
    client_->performAction(action);
  } catch (...) {
    reportError(
        {std::current_exception(), "services library", "while performing a text input action"});
  }
  return true;
}

void TextInput::closeConnectionFromPlatform() {
  TextInputClient* client = client_;
  if (!client) return;
  // Detaches before calling the client, so a client that attaches again inside connectionClosed
  // keeps its new connection.
  client_ = nullptr;
  ++connectionId_;
  hide();
  try {
    client->connectionClosed();
  } catch (...) {
    reportError(
        {std::current_exception(), "services library", "while closing a text input connection"});
  }
}

}  // namespace ui
