/*
 * Declares the callbacks in five groups: tap, long press, vertical drag, horizontal drag and pan.
 * The state made by createState keeps one recognizer for each group that has a callback set, so
 * leaving a whole group empty means that gesture is not tracked.
 */
#pragma once
// Recognizes taps, long presses and drags on its child and calls back.
#include <functional>
#include <optional>

#include "platform/ui/gestures/drag.hpp"
#include "platform/ui/gestures/long_press.hpp"
#include "platform/ui/gestures/tap.hpp"
#include "platform/ui/rendering/render_box.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"

namespace ui {

struct GestureDetectorArgs {
  KeyPtr key = {};
  // Setting just one of the four tap callbacks is enough to create the tap recognizer; the others
  // may stay empty.
  std::function<void(const TapDownDetails&)> onTapDown = {};
  std::function<void(const TapUpDetails&)> onTapUp = {};
  std::function<void()> onTap = {};
  std::function<void()> onTapCancel = {};
  std::function<void()> onLongPress = {};
  std::function<void(const LongPressStartDetails&)> onLongPressStart = {};
  std::function<void(const LongPressMoveUpdateDetails&)> onLongPressMoveUpdate = {};
  std::function<void(const LongPressEndDetails&)> onLongPressEnd = {};
  std::function<void()> onLongPressUp = {};
  // Vertical, horizontal and pan callbacks feed separate recognizers. Setting callbacks in two of
  // these groups makes both recognizers receive the same pointer-down.
  std::function<void(const DragDownDetails&)> onVerticalDragDown = {};
  std::function<void(const DragStartDetails&)> onVerticalDragStart = {};
  std::function<void(const DragUpdateDetails&)> onVerticalDragUpdate = {};
  std::function<void(const DragEndDetails&)> onVerticalDragEnd = {};
  std::function<void()> onVerticalDragCancel = {};
  std::function<void(const DragDownDetails&)> onHorizontalDragDown = {};
  std::function<void(const DragStartDetails&)> onHorizontalDragStart = {};
  std::function<void(const DragUpdateDetails&)> onHorizontalDragUpdate = {};
  std::function<void(const DragEndDetails&)> onHorizontalDragEnd = {};
  std::function<void()> onHorizontalDragCancel = {};
  std::function<void(const DragDownDetails&)> onPanDown = {};
  std::function<void(const DragStartDetails&)> onPanStart = {};
  std::function<void(const DragUpdateDetails&)> onPanUpdate = {};
  std::function<void(const DragEndDetails&)> onPanEnd = {};
  std::function<void()> onPanCancel = {};
  // Default: deferToChild with a child, translucent without.
  std::optional<HitTestBehavior> behavior = {};
  // Shared by the vertical, horizontal and pan recognizers; taps and long presses do not use it.
  DragStartBehavior dragStartBehavior = DragStartBehavior::start;
  WidgetPtr child = {};
};

// The widget holds only settings; the recognizers live in its state and are kept across updates
// while their group is in use.
class GestureDetector : public WidgetWith<StatefulWidget, GestureDetectorArgs> {
 public:
  using WidgetWith::WidgetWith;
  std::unique_ptr<StateBase> createState() const override;
};

}  // namespace ui
