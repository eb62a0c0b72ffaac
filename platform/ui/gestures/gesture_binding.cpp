/*
 * Hit-tests a pointer when it goes down and sends its later events to the same targets, even once
 * it has moved off them. The binding adds itself at the end of the path, so the targets see an
 * event before its own handleEvent() passes it to the router and then the arena. A pointer's
 * entries in hitTests_ and lastPositions_ last from the down until the up or cancel.
 */
#include "platform/ui/gestures/gesture_binding.hpp"

#include <memory>
#include <vector>

#include "platform/ui/foundation/error_reporting.hpp"

namespace ui {

namespace {
thread_local GestureBinding* currentBinding = nullptr;
}  // namespace

GestureBinding::GestureBinding(HitTester hitTester)
    : previous_(currentBinding), hitTester_(std::move(hitTester)) {
  currentBinding = this;
}

GestureBinding::~GestureBinding() {
  // Bindings nest, so the outer one comes back only if this one is still current.
  if (currentBinding == this) currentBinding = previous_;
}

GestureBinding& GestureBinding::instance() {
  if (!currentBinding) {
    static thread_local std::unique_ptr<GestureBinding> fallback;
    // The constructor sets currentBinding, which makes the dereference below valid.
    fallback = std::make_unique<GestureBinding>();
  }
  return *currentBinding;
}

void GestureBinding::handlePointerEvent(const PointerEvent& event) {
  if (event.kind == PointerEventKind::down) {
    HitTestResult result;
    if (hitTester_) hitTester_(result, event.position);
    result.add(*this);
    hitTests_[event.pointer] = result;
    lastPositions_[event.pointer] = event.position;
    dispatchEvent(event, result);
    return;
  }
  auto it = hitTests_.find(event.pointer);
  if (it == hitTests_.end()) return;  // a pointer we never saw go down
  // Copied because the map entry may be erased before dispatch, and handlers can change hitTests_
  // while the path is walked.
  HitTestResult result = it->second;
  if (event.kind == PointerEventKind::up || event.kind == PointerEventKind::cancel) {
    hitTests_.erase(it);
    lastPositions_.erase(event.pointer);
  } else {
    lastPositions_[event.pointer] = event.position;
  }
  dispatchEvent(event, result);
}

void GestureBinding::dispatchEvent(const PointerEvent& event, const HitTestResult& result) {
  for (const auto& entry : result.path()) {
    // A handler earlier in the path may have destroyed this target.
    if (!entry.isAlive()) continue;
    try {
      entry.target->handleEvent(event.transformed(entry.transform), entry);
    } catch (...) {
      reportError(
          {std::current_exception(), "gesture library", "while dispatching a pointer event"});
    }
  }
}

void GestureBinding::handleEvent(const PointerEvent& event, const HitTestEntry&) {
  router_.route(event);
  // Closing waits until the targets and routes have had the down, their chance to join; likewise
  // the sweep lets them claim or reject on the up first.
  if (event.kind == PointerEventKind::down) {
    arena_.close(event.pointer);
  } else if (event.kind == PointerEventKind::up) {
    arena_.sweep(event.pointer);
  }
}

void GestureBinding::cancelAllPointers() {
  // Each cancel erases from lastPositions_, so the loop walks a copy.
  std::vector<std::pair<int, Offset>> down(lastPositions_.begin(), lastPositions_.end());
  for (auto& [pointer, position] : down) {
    PointerEvent e;
    e.kind = PointerEventKind::cancel;
    e.pointer = pointer;
    e.position = position;
    handlePointerEvent(e);
  }
}

}  // namespace ui
