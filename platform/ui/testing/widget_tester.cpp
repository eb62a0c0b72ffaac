/*
 * Sets up a private widget environment on a fake clock, drives it with synthetic pointers and
 * hand-run frames, and fails the test for trouble nobody claimed. Input goes from startGesture and
 * TestGesture through dispatchPointer into the gesture binding; its effect reaches the last frame
 * once pump runs one. Two process-wide error handlers, installed while the tester lives, feed one
 * list for errors and one for screen problems; the take methods empty them and the destructor
 * reads what is left. Calls with a finder need exactly one match and take positions from laid-out
 * boxes, so pump before tapping or measuring.
 */
#include "platform/ui/testing/widget_tester.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/runtime/errors.hpp"
#include "platform/ui/dispatcher/platform_dispatcher.hpp"
#include "platform/ui/gestures/constants.hpp"
#include "platform/ui/gestures/gesture_binding.hpp"
#include "platform/ui/gestures/hit_test.hpp"
#include "platform/ui/painting/image_cache.hpp"
#include "platform/ui/rendering/render_box.hpp"
#include "platform/ui/rendering/render_view.hpp"
#include "platform/ui/rendering/semantics_owner.hpp"
#include "platform/ui/scheduler/scheduler_binding.hpp"
#include "platform/ui/text/paragraph.hpp"
#include "platform/ui/text_input/text_input.hpp"
#include "platform/ui/widgets/widgets_binding.hpp"
#include "platform/ui_raster/legibility.hpp"
#include "platform/ui_raster/missing_glyphs.hpp"
#include "platform/ui_raster/screenshot.hpp"
#include "platform/ui_raster/text_overlap.hpp"

namespace ui::testing {

namespace {
// Logical pixels along the dominant axis; dragFrom splits a longer drag into two moves at this
// distance.
constexpr double kDragSlopDefault = 20.0;
// Physical pixels per logical pixel: the default 800 x 600 view is 2400 x 1800 physical.
constexpr double kTestRatio = 3.0;
}  // namespace

// ---- TestGesture ----

void TestGesture::moveBy(Offset delta) { moveTo(position_ + delta); }

void TestGesture::moveTo(Offset p) {
  if (done_) throw runtime::StateError("the gesture has ended");
  // Taken before position_ is overwritten, otherwise the event would carry a zero delta.
  Offset delta = p - position_;
  position_ = p;
  tester_->dispatchPointer(tester_->event(PointerEventKind::move, pointer_, p, delta));
}

// Releases at the last position moved to. done_ is set before the dispatch, so the gesture counts
// as ended even if a handler throws.
void TestGesture::up() {
  if (done_) throw runtime::StateError("the gesture has ended");
  done_ = true;
  tester_->dispatchPointer(tester_->event(PointerEventKind::up, pointer_, position_));
}

void TestGesture::cancel() {
  if (done_) throw runtime::StateError("the gesture has ended");
  done_ = true;
  tester_->dispatchPointer(tester_->event(PointerEventKind::cancel, pointer_, position_));
}

// ---- WidgetTester ----

namespace {
// The cache is shared by the whole process, so its limits are restored along with its contents: a
// test may have changed either.
void resetImageCache() {
  auto& cache = ImageCache::instance();
  cache.clear();
  cache.setMaximumSize(ImageCache::kDefaultMaximumSize);
  cache.setMaximumSizeBytes(ImageCache::kDefaultMaximumSizeBytes);
}
// The library named for errors that reached the root zone.
constexpr std::string_view kRootZone = "root zone";
}  // namespace

WidgetTester::WidgetTester() {
  resetImageCache();
  loop_ = std::make_unique<runtime::testing::FakeLoop>();
  dispatcher_ = std::make_unique<PlatformDispatcher>();
  dispatcher_->setDevicePixelRatio(kTestRatio);
  dispatcher_->setPhysicalSize({800 * kTestRatio, 600 * kTestRatio});
  scheduler_ = std::make_unique<SchedulerBinding>();
  scheduler_->setFramePolicy(FramePolicy::manual);
  // Both handlers go in before the widgets binding is built, so errors raised while building it
  // are collected too. They capture this, so the destructor must put the previous ones back;
  // testers that overlap have to end in reverse order.
  previousHook_ = setErrorHook([this](const ErrorDetails& d) {
    (screenProblemOf(d) ? screenProblems_ : errors_).push_back(d);
  });
  previousRootHandler_ = runtime::Zone::setRootErrorHandler([this](std::exception_ptr e) {
    errors_.push_back({std::move(e), std::string(kRootZone), "(nobody awaited or caught it)"});
  });
  binding_ = std::make_unique<WidgetsBinding>();
}

// Teardown runs while the handlers still collect, so an error raised by cancelling pointers or
// detaching the tree also fails the test. The lists are read after the previous handlers are back,
// when nothing adds to them any more.
WidgetTester::~WidgetTester() {
  binding_->gestureBinding().cancelAllPointers();
  binding_->detachRootWidget();
  // Runs what the cancel and the detach queued while the binding, scheduler and dispatcher still
  // exist.
  loop_->flush();
  resetImageCache();
  binding_.reset();
  scheduler_.reset();
  dispatcher_.reset();
  setErrorHook(previousHook_);
  runtime::Zone::setRootErrorHandler(std::move(previousRootHandler_));
  for (const auto& e : errors_) {
    if (e.library == kRootZone) {
      ADD_FAILURE() << "Uncaught error that the test did not take: "
                    << runtime::errorText(e.exception)
                    << " (a test that expects it takes it with takeException())";
    } else {
      ADD_FAILURE() << "Unhandled toolkit error: " << describeErrorDetails(e);
    }
  }
  const bool fail = untakenScreenProblemsFail();
  for (const auto& d : screenProblems_) {
    // Never null: the error hook puts a report in this list only when screenProblemOf finds a
    // problem in it.
    const ScreenProblem& p = *screenProblemOf(d);
    if (fail) {
      ADD_FAILURE() << "Screen problem that the test did not take ("
                    << screenProblemKindName(p.kind()) << "): " << p.description()
                    << " At: " << p.where()
                    << " (a test that expects it takes it with takeScreenProblems())";
    } else {
      std::cerr << "Screen problem (reported, not failed): " << p.description()
                << " At: " << p.where() << "\n";
    }
  }
  loop_.reset();
}

void WidgetTester::pumpWidget(WidgetPtr widget, std::optional<runtime::Duration> duration) {
  binding_->attachRootWidget(std::move(widget));
  pump(duration);
}

// The clock moves first, so the frame sees what due timers changed. The second flush runs work the
// frame itself queued; if that asks for another frame, it waits for the next pump. A missing or
// zero duration leaves the clock where it is.
void WidgetTester::pump(std::optional<runtime::Duration> duration) {
  if (duration && duration->count() > 0) loop_->advance(*duration);
  loop_->flush();
  scheduler_->runFrame();
  loop_->flush();
}

// Watches scheduled frames, not timers: a pending timer with no frame asked for does not keep it
// going. It pumps before it first looks, so a settled tree answers 1. With a step of 100 ms and a
// timeout of 250 ms it pumps at 0, 100 and 200 ms spent, then throws at 300 if a frame is still
// scheduled.
int WidgetTester::pumpAndSettle(runtime::Duration step, runtime::Duration timeout) {
  // A zero step would add nothing to spent, so the timeout could not end the loop.
  if (step.count() <= 0) throw runtime::ArgumentError("pumpAndSettle needs a positive step");
  runtime::Duration spent{0};
  int count = 0;
  do {
    if (spent >= timeout)
      throw runtime::StateError("pumpAndSettle timed out: frames are still being scheduled");
    pump(step);
    spent += step;
    ++count;
  } while (scheduler_->hasScheduledFrame());
  return count;
}

void WidgetTester::flush() { loop_->flush(); }

runtime::Duration WidgetTester::elapsed() const { return scheduler_->timeStampNow(); }

Element& WidgetTester::element(const Finder& finder) {
  auto found = finder.evaluate();
  if (found.size() != 1)
    throw std::logic_error("expected exactly one element for " + finder.description() + ", found " +
                           std::to_string(found.size()));
  return *found.front();
}

RenderObject& WidgetTester::renderObject(const Finder& finder) {
  RenderObject* r = element(finder).findRenderObject();
  if (!r) throw std::logic_error("no render object for " + finder.description());
  return *r;
}

// Maps the box's own rectangle, whose origin is (0, 0), through the transform up to the root, so
// the answer can be used directly as a pointer position.
Rect WidgetTester::getRect(const Finder& finder) {
  auto* box = dynamic_cast<RenderBox*>(&renderObject(finder));
  if (!box)
    throw std::logic_error("the render object of " + finder.description() + " is not a box");
  return box->getTransformTo(nullptr).transformRect(
      Rect::fromLTWH(0, 0, box->size().width, box->size().height));
}

PointerEvent WidgetTester::event(PointerEventKind kind, int pointer, Offset position,
                                 Offset delta) const {
  PointerEvent e;
  e.kind = kind;
  e.pointer = pointer;
  e.position = position;
  e.delta = delta;
  // Events sent without moving the clock between them share a time stamp, which is why fling
  // advances it before each move.
  e.timeStamp = scheduler_->timeStampNow();
  e.down = kind != PointerEventKind::up && kind != PointerEventKind::cancel;
  return e;
}

// The flush lets work queued by the handlers finish before the next event. No frame runs here, so
// callers pump to see the result.
void WidgetTester::dispatchPointer(const PointerEvent& e) {
  binding_->gestureBinding().handlePointerEvent(e);
  loop_->flush();
}

// Takes a fresh pointer number, starting at 1, so several gestures can be held at once. The
// gesture keeps a pointer to this tester and must not outlive it.
TestGesture WidgetTester::startGesture(Offset position) {
  int pointer = nextPointer();
  dispatchPointer(event(PointerEventKind::down, pointer, position));
  return TestGesture(*this, pointer, position);
}

void WidgetTester::tapAt(Offset position) {
  TestGesture g = startGesture(position);
  g.up();
}

// The target may be anywhere in the hit path, so a button passes even when its label is the
// innermost hit. A finder without a render object cannot match and fails. The failure is recorded
// without throwing, so the caller still sends its input.
void WidgetTester::expectHitReaches(const Finder& finder, Offset position, const char* action) {
  RenderObject* target = element(finder).findRenderObject();
  HitTestResult result;
  binding().renderView().hitTest(result, position);
  for (const HitTestEntry& entry : result.path())
    if (target && entry.target == target) return;
  std::string landed = "nothing";
  if (!result.path().empty()) {
    auto* innermost = dynamic_cast<RenderObject*>(result.path().front().target);
    landed = innermost ? innermost->debugName() : "a target that is not a render object";
  }
  ADD_FAILURE() << action << " on " << finder.description() << " at (" << position.dx << ", "
                << position.dy << ") does not reach the widget found: the hit-test path there "
                << "does not contain its render object "
                << (target ? target->debugName() : std::string("(none)")) << "; the hit lands on "
                << landed << ". Another widget covers it or it is off the view; pass "
                << "warnIfMissed = false when the test means to tap there.";
}

void WidgetTester::tap(const Finder& finder, bool warnIfMissed) {
  Offset position = getCenter(finder);
  if (warnIfMissed) expectHitReaches(finder, position, "tap");
  tapAt(position);
}

void WidgetTester::showKeyboard(const Finder& finder) {
  // Uses the hit check of tap, so a covered field fails the test here.
  tap(finder);
  pump();
}

void WidgetTester::enterText(const Finder& finder, const std::string& text) {
  showKeyboard(finder);
  if (!TextInput::instance().enterText(text)) {
    throw runtime::StateError("no text field took the keyboard for " + finder.description());
  }
  pump();
}

void WidgetTester::longPressAt(Offset position) {
  TestGesture g = startGesture(position);
  // Holds the pointer past the long-press timeout, with the press timeout as margin; pump fires
  // the timers that fall due meanwhile.
  pump(kLongPressTimeout + kPressTimeout);
  g.up();
}

void WidgetTester::longPress(const Finder& finder, bool warnIfMissed) {
  Offset position = getCenter(finder);
  if (warnIfMissed) expectHitReaches(finder, position, "longPress");
  longPressAt(position);
}

// An offset of (60, 30) has scale 20 / 60, so the moves are (20, 10) and (40, 20). An offset of
// (20, 5) does not exceed the slop and goes out as one move.
void WidgetTester::dragFrom(Offset start, Offset offset) {
  TestGesture g = startGesture(start);
  double ax = std::abs(offset.dx), ay = std::abs(offset.dy);
  if (ax > kDragSlopDefault || ay > kDragSlopDefault) {
    // First reach the slop on the dominant axis, then cover the rest.
    double scale = kDragSlopDefault / std::max(ax, ay);
    Offset first = offset * scale;
    g.moveBy(first);
    g.moveBy(offset - first);
  } else {
    g.moveBy(offset);
  }
  g.up();
}

// Unlike tap, this does not check that the hit reaches the widget found.
void WidgetTester::drag(const Finder& finder, Offset offset) {
  dragFrom(getCenter(finder), offset);
}

// Spreads the offset over five equal moves in time. For (0, -200) at 1000 pixels per second that
// is 0.2 s in all, so about 40 ms and 40 pixels a move. The release follows the last move with no
// time between, and no frame runs on the way.
void WidgetTester::fling(const Finder& finder, Offset offset, double speed) {
  // Written as a negation so that NaN is refused as well as zero and negative speeds.
  if (!(speed > 0)) throw runtime::ArgumentError("fling speed must be positive");
  Offset start = getCenter(finder);
  TestGesture g = startGesture(start);
  constexpr int kMoves = 5;
  double seconds = offset.distance() / speed;
  auto stepTime = runtime::Duration(static_cast<std::int64_t>(seconds / kMoves * 1e6));
  for (int i = 0; i < kMoves; ++i) {
    loop_->advance(stepTime);
    g.moveBy(offset / kMoves);
  }
  g.up();
}

bool WidgetTester::pageBack() {
  bool handled = binding_->handlePopRoute();
  loop_->flush();
  return handled;
}

// Later errors are dropped along with the first, so a test that expects several should use
// takeErrors.
std::exception_ptr WidgetTester::takeException() {
  if (errors_.empty()) return nullptr;
  auto e = errors_.front().exception;
  errors_.clear();
  return e;
}

std::vector<ErrorDetails> WidgetTester::takeErrors() {
  auto out = std::move(errors_);
  // A moved-from vector is valid but its contents are unspecified; clearing it makes sure nothing
  // is counted twice.
  errors_.clear();
  return out;
}

void WidgetTester::setLogicalSize(Size s) {
  dispatcher_->setPhysicalSize(s * dispatcher_->devicePixelRatio());
}

// The logical size is read before the ratio changes and then kept: going from 3 to 2 leaves 800 x
// 600 logical and makes the physical size 1600 x 1200.
void WidgetTester::setDevicePixelRatio(double ratio) {
  Size logical = dispatcher_->logicalSize();
  dispatcher_->setDevicePixelRatio(ratio);
  dispatcher_->setPhysicalSize(logical * ratio);
}

// Converted at the ratio in force now, as are the other two insets, so set the ratio before them.
void WidgetTester::setPadding(EdgeInsets p) {
  dispatcher_->setPadding(p * dispatcher_->devicePixelRatio());
}
void WidgetTester::setViewPadding(EdgeInsets p) {
  dispatcher_->setViewPadding(p * dispatcher_->devicePixelRatio());
}
void WidgetTester::setViewInsets(EdgeInsets p) {
  dispatcher_->setViewInsets(p * dispatcher_->devicePixelRatio());
}
void WidgetTester::setPlatformBrightness(Brightness b) { dispatcher_->setPlatformBrightness(b); }

const RecordingCanvas& WidgetTester::lastFrame() const {
  return binding_->renderView().lastFrame();
}

std::vector<std::string> WidgetTester::paintedTexts() const {
  std::vector<std::string> out;
  for (const auto* c : lastFrame().drawCommands())
    if (c->op == RecordingCanvas::Op::drawParagraph) out.push_back(c->text());
  return out;
}

// The file is written first, so the picture is there to look at when a check finds something. If
// writing throws, the checks do not run.
void WidgetTester::screenshot(const std::string& path) {
  writeScreenshot(*binding_, path);
  checkLegibility();
  checkTextOverlap();
  checkMissingGlyphs();
}

// The ui:: prefix is needed here and in the next two: the bare name would find the member itself.
std::size_t WidgetTester::checkLegibility() { return ui::checkLegibility(*binding_); }

std::size_t WidgetTester::checkTextOverlap() { return ui::checkTextOverlap(*binding_); }

std::size_t WidgetTester::checkMissingGlyphs() { return ui::checkMissingGlyphs(*binding_); }

std::vector<ScreenProblem> WidgetTester::takeScreenProblems() {
  std::vector<ScreenProblem> out;
  out.reserve(screenProblems_.size());
  // Copied out before the clear, which destroys the reports these pointers come from.
  for (const auto& d : screenProblems_) out.push_back(*screenProblemOf(d));
  screenProblems_.clear();
  return out;
}

namespace {
bool& untakenScreenProblemsFailFlag() {
  static bool fail = true;
  return fail;
}
}  // namespace

// The environment wins over the program's setting. Any other value of the variable is ignored and
// falls through to the flag.
bool WidgetTester::untakenScreenProblemsFail() {
  const char* mode = std::getenv("NIMBO_SCREEN_PROBLEMS");
  if (mode && std::string(mode) == "report") return false;
  if (mode && std::string(mode) == "fail") return true;
  return untakenScreenProblemsFailFlag();
}

void WidgetTester::setUntakenScreenProblemsFail(bool fail) {
  untakenScreenProblemsFailFlag() = fail;
}

// Pump a frame between taking the handle and calling this, since the tree is built by frames.
const SemanticsNode& WidgetTester::getSemantics(const Finder& finder) {
  const SemanticsOwner* owner = binding_->pipelineOwner().semanticsOwner();
  if (!owner) throw runtime::StateError("semantics are off: hold the handle of ensureSemantics()");
  for (const RenderObject* r = &renderObject(finder); r; r = r->parent()) {
    if (const SemanticsNode* node = owner->nodeOf(*r)) return *node;
  }
  throw std::logic_error("no semantics node announces " + finder.description());
}

}  // namespace ui::testing
