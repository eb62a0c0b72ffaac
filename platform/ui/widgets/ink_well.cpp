/*
 * Turns tap gestures into ink: the state owns the features, and a painter that points back at it
 * draws them over the child. Tap down starts a splash and the highlight; tap or cancel then
 * settles that splash and ends the highlight. Changes to the ink go through a repaint notifier, so
 * they redraw without rebuilding the widget. Removed features are destroyed later, since they may
 * still be running when they ask to go.
 */
#include "platform/ui/widgets/ink_well.hpp"

#include <algorithm>
#include <vector>

#include "platform/runtime/zone.hpp"
#include "platform/ui/foundation/change_notifier.hpp"
#include "platform/ui/rendering/render_custom_paint.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/ticker_provider.hpp"

namespace ui {

namespace {

class InkRepaint final : public ChangeNotifier {
 public:
  void notify() { notifyListeners(); }
};

class InkWellState;

// Paints the well's highlight and features; repaints when the state says so.
class InkPainter final : public CustomPainter {
 public:
  InkPainter(std::shared_ptr<InkRepaint> repaint, const InkWellState* state)
      : CustomPainter(repaint), state_(state) {}
  void paint(Canvas& canvas, Size size) const override;
  // A new painter from a rebuild shares the old one's state pointer, so there is nothing to
  // compare that would reveal a change.
  bool shouldRepaint(const CustomPainter&) const override { return true; }
  // The ink claims no hits itself; the opaque gesture detector around it receives them.
  std::optional<bool> hitTest(Offset) const override { return false; }

 private:
  const InkWellState* state_;
};

class InkWellState final : public State<InkWell>,
                           public TickerProviderStateMixin,
                           public InkController {
 public:
  void addInkFeature(std::unique_ptr<InkFeature> feature) override {
    features_.push_back(std::move(feature));
    markNeedsPaint();
  }
  void removeInkFeature(InkFeature& feature) override {
    // Forgetting the splash here keeps a later tap or cancel from calling into a feature that is
    // about to be destroyed.
    if (current_ == &feature) current_ = nullptr;
    auto it = std::find_if(features_.begin(), features_.end(),
                           [&](const auto& f) { return f.get() == &feature; });
    // A feature that is not in the list, such as one removed twice, is ignored.
    if (it == features_.end()) return;
    // Kept until the end of this turn: the feature may be inside one of its own callbacks.
    graveyard_.push_back(std::move(*it));
    features_.erase(it);
    markNeedsPaint();
    // One run empties the whole graveyard, so several removals in a turn are all served by the
    // first microtask.
    runtime::scheduleMicrotask(whileMounted([this] { graveyard_.clear(); }));
  }
  void markNeedsPaint() override {
    // Does nothing before initState has made the notifier or after it is disposed.
    if (repaint_ && !repaint_->isDisposed()) repaint_->notify();
  }
  TickerProvider& vsync() override { return *this; }

  void paintInk(Canvas& canvas, Size size) const {
    // The highlight goes first so that splashes lie on top of it; features then paint in the order
    // they were added.
    if (highlighted_ && widget().highlightColor && !widget().highlightColor->isTransparent()) {
      Paint paint{.color = *widget().highlightColor};
      const Rect rect = Rect::fromLTWH(0, 0, size.width, size.height);
      if (widget().borderRadius) {
        canvas.drawRRect(RRect{rect, *widget().borderRadius}, paint);
      } else {
        canvas.drawRect(rect, paint);
      }
    }
    for (const auto& f : features_) f->paintFeature(canvas);
  }

  void initState() override { repaint_ = std::make_shared<InkRepaint>(); }
  void dispose() override {
    // Features go before the notifier, so one that asks for a repaint while being destroyed still
    // finds it alive.
    current_ = nullptr;
    features_.clear();
    graveyard_.clear();
    repaint_->dispose();
  }

  WidgetPtr build(BuildContext&) override {
    const bool enabled = widget().enabled;
    auto painter = std::make_shared<InkPainter>(repaint_, this);
    GestureDetectorArgs gestures{
        .behavior = HitTestBehavior::opaque,
        .child = make<CustomPaint>({.foregroundPainter = painter, .child = widget().child})};
    // A disabled well gets no tap handlers, so no new splash or highlight can start.
    if (enabled) {
      gestures.onTapDown = [this](const TapDownDetails& d) { handleTapDown(d); };
      gestures.onTap = [this] { handleTap(); };
      gestures.onTapCancel = [this] { handleTapCancel(); };
    }
    return make<GestureDetector>(std::move(gestures));
  }

 private:
  void setHighlight(bool on) {
    // Leaving early on an unchanged value means onHighlightChanged reports real transitions only.
    if (highlighted_ == on) return;
    highlighted_ = on;
    markNeedsPaint();
    if (widget().onHighlightChanged) widget().onHighlightChanged(on);
  }

  void handleTapDown(const TapDownDetails& details) {
    startSplash(details.localPosition);
    setHighlight(true);
    if (widget().onTapDown) widget().onTapDown();
  }

  void handleTap() {
    if (current_) {
      auto* splash = current_;
      // Cleared before confirm(), which may remove the splash at once; after this the state no
      // longer refers to it.
      current_ = nullptr;
      splash->confirm();
    }
    // The owner hears onHighlightChanged(false) before onTap; cancelling keeps the same order with
    // onTapCancel.
    setHighlight(false);
    if (widget().onTap) widget().onTap();
  }

  void handleTapCancel() {
    if (current_) {
      auto* splash = current_;
      current_ = nullptr;
      splash->cancel();
    }
    setHighlight(false);
    if (widget().onTapCancel) widget().onTapCancel();
  }

  void startSplash(Offset position) {
    // Without a factory or a colour there is no splash, but the highlight and the callbacks still
    // work.
    if (!widget().splashFactory || !widget().splashColor) return;
    const Size size = context().size();
    // The factory adds the splash through addInkFeature, which takes ownership; only a reference
    // comes back.
    current_ = &widget().splashFactory->create(
        *this, InkSplashParams{.referenceBoxSize = size,
                               .position = position,
                               .color = *widget().splashColor,
                               .containedInkWell = widget().containedInkWell,
                               .borderRadius = widget().borderRadius,
                               .radius = widget().radius});
  }

  std::shared_ptr<InkRepaint> repaint_;
  std::vector<std::unique_ptr<InkFeature>> features_;
  std::vector<std::unique_ptr<InkFeature>> graveyard_;
  // The splash of the press under way, owned by features_; null once it is confirmed, cancelled or
  // removed.
  InteractiveInkFeature* current_ = nullptr;
  bool highlighted_ = false;
};

void InkPainter::paint(Canvas& canvas, Size size) const { state_->paintInk(canvas, size); }

}  // namespace

std::unique_ptr<StateBase> InkWell::createState() const { return std::make_unique<InkWellState>(); }

}  // namespace ui
