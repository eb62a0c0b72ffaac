#pragma once
// Drives a widget tree on the fake clock the way a user would: pump frames, find widgets, tap
// and drag, read properties, rectangles and what was painted, and change the view.
//
// A tester owns the fake-clock loop, the platform dispatcher, the scheduler (frames run only
// when the tester pumps) and the widgets binding, so tests never share state. Errors the
// toolkit reports and errors that reach the root zone (a failed future nobody awaited, a throw
// in a timer outside any guarded zone) are collected; any left untaken when the tester ends
// fail the test. The image cache is emptied when a tester starts and when it ends.
//
// The screen checks are on while a tester lives: an overflowing flex, a cut text, the error box
// of a widget that failed to build, and (on screenshot(), checkLegibility(), checkTextOverlap()
// and checkMissingGlyphs()) a text too faint to read, texts painted over each other and a text
// drawn with a missing glyph are screen problems, collected apart from errors; one left untaken
// fails the test too. A test program whose pages are still being mended turns that off
// (setUntakenScreenProblemsFail, or NIMBO_SCREEN_PROBLEMS=report in the environment): untaken
// problems are then printed instead.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runtime/clock.hpp"
#include "platform/runtime/testing/fake_loop.hpp"
#include "platform/ui/dispatcher/brightness.hpp"
#include "platform/ui/foundation/debug_checks.hpp"
#include "platform/ui/foundation/error_reporting.hpp"
#include "platform/ui/gestures/pointer_event.hpp"
#include "platform/ui/painting/recording_canvas.hpp"
#include "platform/ui/rendering/semantics_node.hpp"
#include "platform/ui/scheduler/scheduler_binding.hpp"
#include "platform/ui/testing/finders.hpp"
#include "platform/ui/widgets/build_owner.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"
#include "platform/ui/widgets/widgets_binding.hpp"

namespace ui {
class PlatformDispatcher;
class RenderObject;
class RenderBox;
}  // namespace ui

namespace ui::testing {

class WidgetTester;

// One pointer held down by a test.
class TestGesture {
 public:
  TestGesture(WidgetTester& tester, int pointer, Offset position)
      : tester_(&tester), pointer_(pointer), position_(position) {}
  void moveBy(Offset delta);
  void moveTo(Offset position);
  void up();
  void cancel();
  Offset position() const { return position_; }
  int pointer() const { return pointer_; }

 private:
  WidgetTester* tester_;
  int pointer_;
  Offset position_;
  bool done_ = false;
};

class WidgetTester {
 public:
  // The default view: 800 x 600 logical pixels at ratio 3, light, no insets.
  WidgetTester();
  ~WidgetTester();
  WidgetTester(const WidgetTester&) = delete;
  WidgetTester& operator=(const WidgetTester&) = delete;

  runtime::testing::FakeLoop& loop() { return *loop_; }
  PlatformDispatcher& dispatcher() { return *dispatcher_; }
  SchedulerBinding& scheduler() { return *scheduler_; }
  WidgetsBinding& binding() { return *binding_; }

  // ---- frames ----
  // Shows the widget as the whole app, then pumps.
  void pumpWidget(WidgetPtr widget, std::optional<runtime::Duration> duration = std::nullopt);
  // Moves the fake clock (firing due timers), then runs one frame.
  void pump(std::optional<runtime::Duration> duration = std::nullopt);
  // Pumps every `step` until no frame is scheduled; answers the number of pumps. Throws
  // StateError when frames are still scheduled after `timeout` of fake time.
  int pumpAndSettle(runtime::Duration step = runtime::milliseconds(100),
                    runtime::Duration timeout = runtime::seconds(600));
  // Runs ready timers and microtasks without moving the clock or drawing.
  void flush();
  runtime::Duration elapsed() const;

  // ---- finding ----
  Element& element(const Finder& finder);
  template <class W>
  const W& widget(const Finder& finder) {
    const Widget& w = element(finder).widget();
    auto* typed = dynamic_cast<const W*>(&w);
    if (!typed)
      throw std::logic_error("the widget found by " + finder.description() + " is a " +
                             w.typeName());
    return *typed;
  }
  template <class S>
  S& state(const Finder& finder) {
    auto* s = dynamic_cast<S*>(element(finder).stateOrNull());
    if (!s) throw std::logic_error("no state of the asked type for " + finder.description());
    return *s;
  }
  RenderObject& renderObject(const Finder& finder);
  // Rectangle in global (view) coordinates of the found element's box.
  Rect getRect(const Finder& finder);
  Offset getCenter(const Finder& finder) { return getRect(finder).center(); }
  Offset getTopLeft(const Finder& finder) { return getRect(finder).topLeft(); }
  Offset getBottomRight(const Finder& finder) { return getRect(finder).bottomRight(); }
  Size getSize(const Finder& finder) { return getRect(finder).size(); }

  // ---- input ----
  // Taps the centre of the found widget. When the hit there does not reach it (something else
  // covers it, or it is off the view) the test fails, unless warnIfMissed is false.
  void tap(const Finder& finder, bool warnIfMissed = true);
  void tapAt(Offset position);
  void longPress(const Finder& finder, bool warnIfMissed = true);
  void longPressAt(Offset position);
  TestGesture startGesture(Offset position);
  TestGesture press(const Finder& finder) { return startGesture(getCenter(finder)); }
  // Drags from the centre by offset; the first move reaches the touch slop exactly.
  void drag(const Finder& finder, Offset offset);
  void dragFrom(Offset start, Offset offset);
  // A fast drag (offset covered at `speed` pixels per second) that ends as a fling.
  void fling(const Finder& finder, Offset offset, double speed);
  void dispatchPointer(const PointerEvent& event);
  // Focuses the text field found (which shows the keyboard), without typing.
  void showKeyboard(const Finder& finder);
  // Focuses the field, then types `text` through the platform's text input, replacing what it
  // held. Throws StateError when no field took the keyboard.
  void enterText(const Finder& finder, const std::string& text);
  // Asks the app to go back (the system back action).
  bool pageBack();

  // ---- semantics ----
  // Turns semantics on while the handle is held: the tree is built after every pumped frame.
  SemanticsHandle ensureSemantics() { return binding_->ensureSemantics(); }
  // The semantics node that announces the found widget: its render object's own node, or the
  // nearest one above it (a merged node). Throws StateError when semantics are off.
  const SemanticsNode& getSemantics(const Finder& finder);

  // ---- errors ----
  // Toolkit and root-zone errors, in the order they came.
  // The first reported error not yet taken (null when none); clears them all.
  std::exception_ptr takeException();
  std::vector<ErrorDetails> takeErrors();
  std::size_t pendingErrorCount() const { return errors_.size(); }
  // Screen problems (overflow, cut or unreadable text) not yet taken, in the order they came;
  // clears them.
  std::vector<ScreenProblem> takeScreenProblems();
  // Whether untaken screen problems fail the test: NIMBO_SCREEN_PROBLEMS=report in the
  // environment says no, =fail says yes; otherwise the program's setting (yes unless turned off).
  static bool untakenScreenProblemsFail();
  static void setUntakenScreenProblemsFail(bool fail);

  // ---- view ----
  void setLogicalSize(Size size);
  void setDevicePixelRatio(double ratio);
  // Insets in logical pixels.
  void setPadding(EdgeInsets padding);
  void setViewPadding(EdgeInsets viewPadding);
  void setViewInsets(EdgeInsets viewInsets);
  void setPlatformBrightness(Brightness brightness);

  // What the last frame painted.
  const RecordingCanvas& lastFrame() const;
  // Texts of the paragraphs painted in the last frame, in paint order.
  std::vector<std::string> paintedTexts() const;
  // Writes the last frame as a PNG at the view's device pixel ratio, drawn by the cairo canvas.
  // Paragraphs keep the text engine they were laid out with: install the Pango engine before
  // pumping for real text. Throws RasterIoError when the file cannot be written.
  // Runs the legibility, overlap and missing-glyph checks on that frame (see checkLegibility).
  void screenshot(const std::string& path);
  // Runs the legibility check on the last frame without writing a picture: each text too faint
  // to read becomes a screen problem. Answers how many it found.
  std::size_t checkLegibility();
  // The same for texts painted over each other: each such pair is a screen problem.
  std::size_t checkTextOverlap();
  // The same for texts drawn with a character no font has a glyph for.
  std::size_t checkMissingGlyphs();

 private:
  friend class TestGesture;
  int nextPointer() { return ++pointerCounter_; }
  // Fails the test when the hit-test path at position does not contain the render object of the
  // element found.
  void expectHitReaches(const Finder& finder, Offset position, const char* action);
  PointerEvent event(PointerEventKind kind, int pointer, Offset position, Offset delta = {}) const;

  std::unique_ptr<runtime::testing::FakeLoop> loop_;
  std::unique_ptr<PlatformDispatcher> dispatcher_;
  std::unique_ptr<SchedulerBinding> scheduler_;
  std::unique_ptr<WidgetsBinding> binding_;
  DebugChecksScope checks_{true};
  ErrorHook previousHook_;
  runtime::Zone::ErrorHandler previousRootHandler_;
  std::vector<ErrorDetails> errors_;
  std::vector<ErrorDetails> screenProblems_;
  int pointerCounter_ = 0;
};

}  // namespace ui::testing
