#pragma once

#include <functional>
#include <string>

#include "platform/ui/widgets/stateful_widget.hpp"

namespace app {

// The raised button of the developer pages: a light grey card with a shadow that darkens while
// pressed, and a label.
class DemoRaisedButton : public ui::StatefulWidget {
 public:
  DemoRaisedButton(std::string label, std::function<void()> onPressed, double fontSize = 14)
      : label(std::move(label)), onPressed(std::move(onPressed)), fontSize(fontSize) {}
  std::unique_ptr<ui::StateBase> createState() const override;

  std::string label;
  std::function<void()> onPressed;
  double fontSize;
};

}  // namespace app
