#pragma once
// The link between a focused editable field and the platform's keyboard. A field attaches as the
// client while it has focus and shows the keyboard; what the user types arrives as new editing
// values through updateEditingValue.
//
// The keyboard here is the platform's stand-in: showing it covers the bottom of the view by
// keyboardHeight() logical pixels, reported through the platform dispatcher's view insets (as an
// OS reports its keyboard); hiding it clears them.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/text_input/text_editing_value.hpp"

namespace ui {

enum class TextInputAction { none, done, go, search, send, next, previous, newline };
enum class TextInputType { text, multiline, number, phone, emailAddress, url };

struct TextInputConfiguration {
  TextInputType inputType = TextInputType::text;
  TextInputAction inputAction = TextInputAction::done;
  bool obscureText = false;
  bool autocorrect = true;
};

class TextInputClient {
 public:
  virtual ~TextInputClient() = default;
  virtual TextEditingValue currentTextEditingValue() const = 0;
  // The keyboard changed the text.
  virtual void updateEditingValue(const TextEditingValue& value) = 0;
  virtual void performAction(TextInputAction) {}
  // The platform closed the connection (the keyboard went away by itself).
  virtual void connectionClosed() {}
};

class TextInput;

// A client's session with the keyboard; closing it (or destroying it) detaches the client.
class TextInputConnection {
 public:
  ~TextInputConnection();
  TextInputConnection(const TextInputConnection&) = delete;
  TextInputConnection& operator=(const TextInputConnection&) = delete;
  bool attached() const;
  void show();
  // The field's value changed from code: the keyboard learns the new state.
  void setEditingState(const TextEditingValue& value);
  void close();

 private:
  friend class TextInput;
  TextInputConnection(TextInput& input, TextInputClient& client, int id)
      : input_(&input), client_(&client), id_(id) {}
  TextInput* input_;
  TextInputClient* client_;
  int id_;
};

class TextInput {
 public:
  // The thread's text input.
  static TextInput& instance();

  // Makes the client the current one (the previous client's connection is closed).
  std::unique_ptr<TextInputConnection> attach(TextInputClient& client,
                                              TextInputConfiguration configuration = {});
  TextInputClient* currentClient() const { return client_; }
  const TextInputConfiguration& configuration() const { return configuration_; }
  const TextEditingValue& editingState() const { return editingState_; }

  // ---- the platform's side: what the keyboard does ----
  bool keyboardVisible() const { return visible_; }
  double keyboardHeight() const { return keyboardHeight_; }
  // The height the stand-in keyboard covers when shown (logical pixels; 0: it covers nothing).
  void setKeyboardHeight(double logicalHeight);
  // Types a whole new text into the current client, with the caret at its end. False when no
  // field is attached.
  bool enterText(const std::string& text);
  // Sends an editing value to the current client.
  bool updateEditingValue(const TextEditingValue& value);
  // The keyboard's action key (done, send...).
  bool performAction(TextInputAction action);
  // The user dismissed the keyboard: the client is told and detached.
  void closeConnectionFromPlatform();

  static constexpr double kDefaultKeyboardHeight = 336.0;

 private:
  friend class TextInputConnection;
  void show(int id);
  void hide();
  void setEditingState(int id, const TextEditingValue& value);
  void close(int id);

  TextInputClient* client_ = nullptr;
  int connectionId_ = 0;
  TextInputConfiguration configuration_;
  TextEditingValue editingState_;
  bool visible_ = false;
  double keyboardHeight_ = kDefaultKeyboardHeight;
};

}  // namespace ui
