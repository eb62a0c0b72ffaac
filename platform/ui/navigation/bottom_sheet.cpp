/*
 * Shows a modal sheet whose position follows its route's animation controller.
 * showModalBottomSheet() pushes the route, whose page is a stateful sheet holding a plain pointer
 * back to it. The sheet turns the animation value into a vertical shift, and dragging writes to
 * that same controller, so entrance, exit and drag share one progress value from 0 (hidden) to 1
 * (fully shown). Letting go either pops the route or runs the controller forward again.
 */
#include "platform/ui/navigation/bottom_sheet.hpp"

#include "platform/runtime/errors.hpp"
#include "platform/ui/animation/curved_animation.hpp"
#include "platform/ui/navigation/navigator.hpp"
#include "platform/ui/navigation/transitions.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/theme.hpp"

namespace ui {

namespace {

// Downward speed at release above which the sheet closes, however far open it still is.
constexpr double kMinFlingVelocity = 700.0;
constexpr double kCloseProgressThreshold = 0.5;

struct SheetArgs {
  KeyPtr key = {};
  ModalBottomSheetRoute* route = nullptr;
};
class Sheet : public WidgetWith<StatefulWidget, SheetArgs> {
 public:
  using WidgetWith::WidgetWith;
  std::unique_ptr<StateBase> createState() const override;
};

class SheetState : public State<Sheet> {
 public:
  WidgetPtr build(BuildContext& context) override {
    ModalBottomSheetRoute* route = widget().route;
    const auto& a = route->args();
    const MediaQueryData* mq = MediaQuery::maybeOf(context);
    double screen = mq ? mq->size.height : 0;
    // Caps the height only; shorter content keeps its own size. A screen 800 high gives 450, or
    // 800 when scroll-controlled.
    double maxHeight = a.isScrollControlled ? screen : screen * 9.0 / 16.0;
    Color background = a.backgroundColor.value_or(Theme::of(context).canvasColor);
    BorderRadius radius = a.borderRadius.value_or(BorderRadius{});
    WidgetPtr content = make<DecoratedBox>(
        {.decoration = BoxDecoration{.color = background, .borderRadius = radius},
         .child = make<ClipRRect>({.borderRadius = radius, .child = make<Builder>(a.builder)})});
    // The key marks the element whose height sheetHeight() measures, and it sits inside the shift
    // so that it covers the sheet alone.
    content = make<KeyedSubtree>({.key = sheetKey_, .child = content});
    if (a.enableDrag) {
      content = make<GestureDetector>(
          {.onVerticalDragUpdate =
               [this](const DragUpdateDetails& d) { drag(d.primaryDelta.value_or(0)); },
           .onVerticalDragEnd =
               [this](const DragEndDetails& d) { dragEnd(d.primaryVelocity.value_or(0)); },
           .behavior = HitTestBehavior::opaque,
           .child = content});
    }
    auto curved =
        std::make_shared<CurvedAnimation>(route->animation(), Curves::decelerate, Curves::easeIn);
    return make<AnimatedBuilder>(
        {.animation = route->animation(),
         .builder = [curved, maxHeight](BuildContext&, const WidgetPtr& child) -> WidgetPtr {
           // The shift is a fraction of the sheet's own height: at 0.25 shown, the sheet sits 0.75
           // of its height below its resting place.
           double shown = curved->value();
           return make<Align>({.alignment = Alignment::bottomCenter(),
                               .child = make<ConstrainedBox>(
                                   {.constraints = BoxConstraints(0, kInfinity, 0, maxHeight),
                                    .child = make<FractionalTranslation>(
                                        {.translation = {0, 1 - shown}, .child = child})})});
         },
         .child = content});
  }

 private:
  // Falls back to 1 before the sheet has a size, because drag() divides by the result.
  double sheetHeight() {
    Element* e = sheetKey_->currentContext();
    double h = e ? e->size().height : 0;
    return h > 0 ? h : 1;
  }
  // Moving down gives a positive delta and lowers the progress: 20 down on a sheet 400 high takes
  // 0.05 off. Once the route has been popped the drag is ignored, so it can't disturb the exit
  // animation.
  void drag(double delta) {
    auto* c = widget().route->controller();
    if (!c || !widget().route->isActive()) return;
    c->setValue(c->value() - delta / sheetHeight());
  }
  void dragEnd(double velocity) {
    auto* route = widget().route;
    auto* c = route->controller();
    if (!c || !route->isActive()) return;
    if (velocity > kMinFlingVelocity || c->value() < kCloseProgressThreshold) {
      if (route->navigator()) route->navigator()->pop();
    } else {
      c->forward();
    }
  }
  std::shared_ptr<GlobalKey<>> sheetKey_ = makeGlobalKey<>("bottom sheet");
};

std::unique_ptr<StateBase> Sheet::createState() const { return std::make_unique<SheetState>(); }

}  // namespace

// The base class is built first, so it reads routeSettings before the arguments are moved into
// args_. The check below must therefore look at args_, not at a.
ModalBottomSheetRoute::ModalBottomSheetRoute(ModalBottomSheetArgs a)
    : PopupRoute(a.routeSettings), args_(std::move(a)) {
  if (!args_.builder) throw runtime::ArgumentError("a bottom sheet needs a builder");
}

std::optional<Color> ModalBottomSheetRoute::barrierColor() const {
  return args_.barrierColor.value_or(Color(0x8A000000));
}

WidgetPtr ModalBottomSheetRoute::buildPage(BuildContext& context, const AnimationPtr&,
                                           const AnimationPtr&) {
  WidgetPtr sheet = make<Sheet>({.route = this});
  if (MediaQuery::maybeOf(context))
    sheet = MediaQuery::removePadding(context, {.removeTop = true, .child = sheet});
  return sheet;
}

runtime::Future<std::any> showModalBottomSheet(BuildContext& context, ModalBottomSheetArgs args) {
  // Looked up before the push, as args is moved from there.
  NavigatorState& nav = Navigator::of(context, args.useRootNavigator);
  return nav.push(std::make_shared<ModalBottomSheetRoute>(std::move(args)));
}

}  // namespace ui
