#pragma once
// What a widget that failed to build shows instead: a red box with the error's text while the
// screen checks are on, an empty box otherwise. Either way a screen check finds it: a part of the
// screen is missing.
#include <string>

#include "platform/ui/rendering/render_box.hpp"

namespace ui {

class RenderErrorBox : public RenderBox {
 public:
  explicit RenderErrorBox(std::string message) : message_(std::move(message)) {}
  const std::string& message() const { return message_; }
  void performLayout() override;
  void paint(PaintingContext& context, Offset offset) override;
  std::optional<ScreenProblem> debugLayoutProblem() const override;

 protected:
  bool hitTestSelf(Offset) override { return true; }
  Size computeDryLayout(const BoxConstraints& c) const override;

 private:
  std::string message_;
};

}  // namespace ui
