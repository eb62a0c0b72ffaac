#pragma once
// Editable text bound to a value held elsewhere (a model): the field shows the bound text and
// hands every edit back through the binding. A text set from outside replaces what the field
// shows only when it differs. TextField is one line; TextEditor grows with its lines (at least
// minHeight points high). The placeholder shows while the text is empty.
#include <functional>
#include <optional>
#include <string>

#include "platform/viewkit/view.hpp"

namespace viewkit {

struct Binding {
  std::function<std::string()> get;
  std::function<void(std::string)> set;
};

struct TextField : View<TextField> {
  std::string placeholder;
  Binding text;

  TextField(std::string prompt, Binding binding)
      : placeholder(std::move(prompt)), text(std::move(binding)) {}
  ui::WidgetPtr build(const ViewContext& context) const;
};

struct TextEditor : View<TextEditor> {
  std::string placeholder;
  Binding text;
  double minHeight = 0;

  TextEditor(std::string prompt, Binding binding, double leastHeight = 0)
      : placeholder(std::move(prompt)), text(std::move(binding)), minHeight(leastHeight) {}
  ui::WidgetPtr build(const ViewContext& context) const;
};

}  // namespace viewkit
