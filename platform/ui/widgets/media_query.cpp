/*
 * Converts the platform view's metrics to logical units and publishes them to a subtree through
 * MediaQuery. ViewMediaQuery's state observes the binding, takes a new snapshot on metric or
 * brightness changes, and rebuilds only if it differs. SafeArea reads the nearest data, turns its
 * padding into a Padding widget, and gives its child a MediaQuery with that padding taken out.
 */
#include "platform/ui/widgets/media_query.hpp"

#include <algorithm>

#include "platform/runtime/errors.hpp"
#include "platform/ui/dispatcher/platform_dispatcher.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/widgets_binding.hpp"

namespace ui {

namespace {
// A true flag zeroes its side; the others pass through.
EdgeInsets zeroSides(EdgeInsets e, bool l, bool t, bool r, bool b) {
  return {l ? 0 : e.left, t ? 0 : e.top, r ? 0 : e.right, b ? 0 : e.bottom};
}
}  // namespace

MediaQueryData MediaQueryData::fromView(const PlatformDispatcher& d) {
  MediaQueryData m;
  // A ratio of zero or less counts as 1, which keeps the divisions below finite. With a ratio of
  // 2, a physical top inset of 88 becomes 44 logical pixels.
  double dpr = d.devicePixelRatio() > 0 ? d.devicePixelRatio() : 1.0;
  m.size = d.logicalSize();
  m.devicePixelRatio = dpr;
  m.platformBrightness = d.platformBrightness();
  m.padding = d.padding() * (1.0 / dpr);
  m.viewPadding = d.viewPadding() * (1.0 / dpr);
  m.viewInsets = d.viewInsets() * (1.0 / dpr);
  return m;
}

MediaQueryData MediaQueryData::removePadding(bool l, bool t, bool r, bool b) const {
  MediaQueryData m = *this;
  m.padding = zeroSides(padding, l, t, r, b);
  // viewPadding loses only the amount that padding accounted for, and never drops below zero. With
  // both bottoms at 34 the result is 0; with padding at 0 and viewPadding at 34, the 34 stays.
  m.viewPadding = {l ? std::max(0.0, viewPadding.left - padding.left) : viewPadding.left,
                   t ? std::max(0.0, viewPadding.top - padding.top) : viewPadding.top,
                   r ? std::max(0.0, viewPadding.right - padding.right) : viewPadding.right,
                   b ? std::max(0.0, viewPadding.bottom - padding.bottom) : viewPadding.bottom};
  return m;
}

MediaQueryData MediaQueryData::removeViewInsets(bool l, bool t, bool r, bool b) const {
  MediaQueryData m = *this;
  m.viewInsets = zeroSides(viewInsets, l, t, r, b);
  // Same subtraction, with the insets: a bottom inset of 300 over a viewPadding of 34 gives 0, not
  // -266.
  m.viewPadding = {l ? std::max(0.0, viewPadding.left - viewInsets.left) : viewPadding.left,
                   t ? std::max(0.0, viewPadding.top - viewInsets.top) : viewPadding.top,
                   r ? std::max(0.0, viewPadding.right - viewInsets.right) : viewPadding.right,
                   b ? std::max(0.0, viewPadding.bottom - viewInsets.bottom) : viewPadding.bottom};
  return m;
}

// Unlike removePadding, this clears viewPadding on the chosen sides whatever padding holds.
MediaQueryData MediaQueryData::removeViewPadding(bool l, bool t, bool r, bool b) const {
  MediaQueryData m = *this;
  m.padding = zeroSides(padding, l, t, r, b);
  m.viewPadding = zeroSides(viewPadding, l, t, r, b);
  return m;
}

bool MediaQuery::updateShouldNotify(const InheritedWidget& old) const {
  // Compares the whole data, so a dependent that reads only the size is also rebuilt when, say,
  // the brightness changes.
  return !(static_cast<const MediaQuery&>(old).data == data);
}

const MediaQueryData* MediaQuery::maybeOf(BuildContext& context) {
  // The lookup also registers the caller as a dependent. The returned pointer refers to data
  // inside the widget, so copy what must outlive it.
  const auto* m = context.dependOnInheritedWidgetOfExactType<MediaQuery>();
  return m ? &m->data : nullptr;
}

const MediaQueryData& MediaQuery::of(BuildContext& context) {
  const auto* d = maybeOf(context);
  if (!d)
    throw runtime::StateError("No MediaQuery widget ancestor found for " + context.toStringShort());
  return *d;
}

double MediaQuery::textScaleFactorOf(BuildContext& context) {
  const auto* d = maybeOf(context);
  return d ? d->textScaleFactor : 1.0;
}

Brightness MediaQuery::platformBrightnessOf(BuildContext& context) {
  const auto* d = maybeOf(context);
  return d ? d->platformBrightness : Brightness::light;
}

WidgetPtr MediaQuery::removePadding(BuildContext& context, RemovePaddingArgs a) {
  // Needs a MediaQuery above the context, since of() throws without one.
  return make<MediaQuery>(
      {.data = of(context).removePadding(a.removeLeft, a.removeTop, a.removeRight, a.removeBottom),
       .child = std::move(a.child)});
}

namespace {
class ViewMediaQueryState : public State<ViewMediaQuery>, public WidgetsBindingObserver {
 public:
  void initState() override {
    // The binding is given this object itself, so dispose() must take it out again before the
    // state is destroyed.
    WidgetsBinding::instance().addObserver(this);
    data_ = MediaQueryData::fromView(PlatformDispatcher::instance());
  }
  void dispose() override { WidgetsBinding::instance().removeObserver(this); }
  void didChangeMetrics() override { refresh(); }
  void didChangePlatformBrightness() override { refresh(); }
  WidgetPtr build(BuildContext&) override {
    return make<MediaQuery>({.data = data_, .child = widget().child});
  }

 private:
  void refresh() {
    auto next = MediaQueryData::fromView(PlatformDispatcher::instance());
    // fromView leaves the text scale at its default, so the current value is carried over;
    // otherwise a metrics change could reset it.
    next.textScaleFactor = data_.textScaleFactor;
    // An unchanged snapshot causes no rebuild.
    if (next == data_) return;
    setState([&] { data_ = next; });
  }
  MediaQueryData data_;
};
}  // namespace

std::unique_ptr<StateBase> ViewMediaQuery::createState() const {
  return std::make_unique<ViewMediaQueryState>();
}

WidgetPtr SafeArea::build(BuildContext& context) const {
  const MediaQueryData& data = MediaQuery::of(context);
  EdgeInsets padding = data.padding;
  // When padding.bottom has fallen to 0 while viewPadding.bottom is still 34, this keeps 34, so
  // the content does not shift.
  if (maintainBottomViewPadding) padding.bottom = data.viewPadding.bottom;
  // The larger of inset and minimum wins; they are not added. A top inset of 44 with a minimum of
  // 16 gives 44, or 16 if top is off.
  EdgeInsets p{left ? std::max(padding.left, minimum.left) : minimum.left,
               top ? std::max(padding.top, minimum.top) : minimum.top,
               right ? std::max(padding.right, minimum.right) : minimum.right,
               bottom ? std::max(padding.bottom, minimum.bottom) : minimum.bottom};
  // Removing the sides just applied lets a nested SafeArea find zero padding there instead of
  // padding twice. Sides that are off keep their insets for descendants to handle.
  return make<Padding>({.padding = p,
                        .child = MediaQuery::removePadding(context, {.removeLeft = left,
                                                                     .removeTop = top,
                                                                     .removeRight = right,
                                                                     .removeBottom = bottom,
                                                                     .child = child})});
}

}  // namespace ui
