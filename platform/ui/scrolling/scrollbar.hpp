#pragma once
// A thin thumb over the edge of a scroll view that shows where the content is while it scrolls,
// then fades away. It follows the scroll notifications of the view directly below it.
#include <memory>
#include <optional>

#include "platform/runtime/clock.hpp"
#include "platform/ui/painting/color.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"

namespace ui {

struct ScrollbarArgs {
  KeyPtr key = {};
  // Shown all the time instead of only while scrolling.
  bool thumbVisibility = false;
  double thickness = 3.0;
  double radius = 1.5;
  Color color = Color(0x59000000);
  // Room left at both ends of the track, and between the thumb and the view's edge.
  double mainAxisMargin = 3.0;
  double crossAxisMargin = 3.0;
  double minThumbLength = 36.0;
  runtime::Duration timeToFade = runtime::milliseconds(1200);
  runtime::Duration fadeDuration = runtime::milliseconds(250);
  WidgetPtr child = {};
};

class Scrollbar : public WidgetWith<StatefulWidget, ScrollbarArgs> {
 public:
  using WidgetWith::WidgetWith;
  explicit Scrollbar(WidgetPtr child) : WidgetWith(ScrollbarArgs{.child = std::move(child)}) {}
  std::unique_ptr<StateBase> createState() const override;
};

}  // namespace ui
