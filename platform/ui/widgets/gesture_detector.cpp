/*
 * Turns pointer-down events into gesture callbacks through up to five recognizers owned by the
 * state. sync runs when the state starts and after each widget update; it creates or drops
 * recognizers to match the callbacks in use and copies those callbacks over. The built Listener
 * passes each pointer-down to the recognizers that exist at that moment.
 */
#include "platform/ui/widgets/gesture_detector.hpp"

#include <memory>

#include "platform/ui/widgets/basic.hpp"

namespace ui {

namespace {

class GestureDetectorState : public State<GestureDetector> {
 public:
  void initState() override { sync(); }
  // The old widget is not needed, because sync compares the current callbacks with the recognizers
  // already held.
  void didUpdateWidget(const GestureDetector&) override { sync(); }
  void dispose() override {
    // Each recognizer is told to dispose before its pointer is reset, since all() returns raw
    // pointers into these members.
    for (auto* r : all()) r->dispose();
    tap_.reset();
    longPress_.reset();
    vertical_.reset();
    horizontal_.reset();
    pan_.reset();
  }

  WidgetPtr build(BuildContext&) override {
    const auto& w = widget();
    // Without a child there is nothing to defer the hit test to, hence the other default.
    HitTestBehavior behavior =
        w.behavior.value_or(w.child ? HitTestBehavior::deferToChild : HitTestBehavior::translucent);
    return make<Listener>({.onPointerDown = [this](const PointerEvent& e) { handleDown(e); },
                           .behavior = behavior,
                           .child = w.child});
  }

 private:
  // Empty slots are skipped, so callers need no null checks. The pointers are borrowed and last
  // only as long as the slots keep their recognizers.
  std::vector<GestureRecognizer*> all() const {
    std::vector<GestureRecognizer*> out;
    for (GestureRecognizer* r : std::initializer_list<GestureRecognizer*>{
             tap_.get(), longPress_.get(), vertical_.get(), horizontal_.get(), pan_.get()})
      if (r) out.push_back(r);
    return out;
  }

  void handleDown(const PointerEvent& e) {
    for (auto* r : all()) r->addPointer(e);
  }

  // Keeps an existing recognizer that is still wanted, so a rebuild does not replace the object
  // that may be following a gesture. If onTap changes to another function, tap_ stays the same
  // object; if the last tap callback goes away, tap_ is disposed and emptied.
  template <class R>
  void ensure(std::unique_ptr<R>& slot, bool wanted) {
    if (wanted && !slot) slot = std::make_unique<R>();
    if (!wanted && slot) {
      slot->dispose();
      slot.reset();
    }
  }

  void sync() {
    const auto& w = widget();
    // One callback of a group is enough to need its recognizer.
    ensure(tap_, w.onTapDown || w.onTapUp || w.onTap || w.onTapCancel);
    if (tap_) {
      // Empty callbacks are copied too, which clears one that the previous widget had set.
      tap_->onTapDown = w.onTapDown;
      tap_->onTapUp = w.onTapUp;
      tap_->onTap = w.onTap;
      tap_->onTapCancel = w.onTapCancel;
    }
    ensure(longPress_, w.onLongPress || w.onLongPressStart || w.onLongPressMoveUpdate ||
                           w.onLongPressEnd || w.onLongPressUp);
    if (longPress_) {
      longPress_->onLongPress = w.onLongPress;
      longPress_->onLongPressStart = w.onLongPressStart;
      longPress_->onLongPressMoveUpdate = w.onLongPressMoveUpdate;
      longPress_->onLongPressEnd = w.onLongPressEnd;
      longPress_->onLongPressUp = w.onLongPressUp;
    }
    ensure(vertical_, w.onVerticalDragDown || w.onVerticalDragStart || w.onVerticalDragUpdate ||
                          w.onVerticalDragEnd || w.onVerticalDragCancel);
    if (vertical_) {
      vertical_->onDown = w.onVerticalDragDown;
      vertical_->onStart = w.onVerticalDragStart;
      vertical_->onUpdate = w.onVerticalDragUpdate;
      vertical_->onEnd = w.onVerticalDragEnd;
      vertical_->onCancel = w.onVerticalDragCancel;
      // Set again on every sync, so a changed start behaviour also reaches a recognizer that was
      // kept.
      vertical_->dragStartBehavior = w.dragStartBehavior;
    }
    ensure(horizontal_, w.onHorizontalDragDown || w.onHorizontalDragStart ||
                            w.onHorizontalDragUpdate || w.onHorizontalDragEnd ||
                            w.onHorizontalDragCancel);
    if (horizontal_) {
      horizontal_->onDown = w.onHorizontalDragDown;
      horizontal_->onStart = w.onHorizontalDragStart;
      horizontal_->onUpdate = w.onHorizontalDragUpdate;
      horizontal_->onEnd = w.onHorizontalDragEnd;
      horizontal_->onCancel = w.onHorizontalDragCancel;
      horizontal_->dragStartBehavior = w.dragStartBehavior;
    }
    ensure(pan_, w.onPanDown || w.onPanStart || w.onPanUpdate || w.onPanEnd || w.onPanCancel);
    if (pan_) {
      pan_->onDown = w.onPanDown;
      pan_->onStart = w.onPanStart;
      pan_->onUpdate = w.onPanUpdate;
      pan_->onEnd = w.onPanEnd;
      pan_->onCancel = w.onPanCancel;
      pan_->dragStartBehavior = w.dragStartBehavior;
    }
  }

  std::unique_ptr<TapGestureRecognizer> tap_;
  std::unique_ptr<LongPressGestureRecognizer> longPress_;
  std::unique_ptr<VerticalDragGestureRecognizer> vertical_;
  std::unique_ptr<HorizontalDragGestureRecognizer> horizontal_;
  std::unique_ptr<PanGestureRecognizer> pan_;
};

}  // namespace

std::unique_ptr<StateBase> GestureDetector::createState() const {
  return std::make_unique<GestureDetectorState>();
}

}  // namespace ui
