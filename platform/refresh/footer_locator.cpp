/*
 * Places the refresh footer inside the scroll view as a sliver. On build the widget reads the
 * enclosing RefreshScope, lets the scope's footer draw itself for the current state, and hands the
 * drawing with the held room and the overscroll to a render object. Layout then decides how much
 * of the footer counts as scrollable content and how much is merely painted.
 */
#include "platform/refresh/footer_locator.hpp"

#include <algorithm>

#include "platform/refresh/refresh_scope.hpp"
#include "platform/ui/scrolling/render_sliver.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/render_object_widget.hpp"

namespace refresh {

namespace {

// Its scroll extent is the held room, or at rest the footer's own height (an end mark stays as
// part of the content); it paints its footer into whatever lies past that, up to the footer's
// height.
class RenderFooterLocator final : public ui::RenderSliverSingleBoxAdapter {
 public:
  void setInputs(double heldExtent, double overscroll) {
    // Rebuilds often bring the same numbers, and then no new layout is requested from here.
    if (heldExtent == heldExtent_ && overscroll == overscroll_) return;
    heldExtent_ = heldExtent;
    overscroll_ = overscroll;
    markNeedsLayout();
  }
  void performLayout() override {
    ui::RenderBox* box = child();
    if (!box) {
      setGeometry(ui::SliverGeometry::zero());
      return;
    }
    box->layout(constraints().asBoxConstraints(), true);
    double height = boxExtent(*box);
    double extent;
    if (heldExtent_ > 0) {
      extent = heldExtent_;
    } else if (overscroll_ <= 0.5) {
      extent = height;
      // Remembered for later layouts during a pull, when the footer may have grown.
      restExtent_ = height;
    } else {
      // A footer that grows with the pull must not lengthen the content it is pulled from. If it
      // is 60 tall at rest and 90 while pulled, the extent stays 60; if it is empty at rest, the
      // extent stays 0.
      extent = std::min(restExtent_, height);
    }
    ui::SliverGeometry g;
    g.scrollExtent = extent;
    // The larger of the two is painted, so a footer taller than its scroll extent still shows.
    g.paintExtent = calculatePaintOffset(0, std::max(extent, height));
    g.maxPaintExtent = std::max(extent, height);
    g.hitTestExtent = g.paintExtent;
    g.hasVisualOverflow = true;
    setGeometry(g);
    setChildParentData(*box);
  }

 private:
  double heldExtent_ = 0;
  double overscroll_ = 0;
  double restExtent_ = 0;
};

struct LocatorSliverArgs {
  ui::KeyPtr key = {};
  double heldExtent = 0;
  double overscroll = 0;
  ui::WidgetPtr child = {};
};
class LocatorSliver : public ui::SingleChildWidgetWith<LocatorSliverArgs> {
 public:
  using SingleChildWidgetWith::SingleChildWidgetWith;
  std::unique_ptr<ui::RenderObject> createRenderObject(ui::BuildContext&) const override {
    auto r = std::make_unique<RenderFooterLocator>();
    r->setInputs(heldExtent, overscroll);
    return r;
  }
  // The render object is kept across rebuilds, which is what lets restExtent_ outlive a single
  // build.
  void updateRenderObject(ui::BuildContext&, ui::RenderObject& r) const override {
    static_cast<RenderFooterLocator&>(r).setInputs(heldExtent, overscroll);
  }
};

}  // namespace

ui::WidgetPtr FooterLocator::build(ui::BuildContext& context) const {
  auto* scope = context.dependOnInheritedWidgetOfExactType<RefreshScope>();
  // Without a child, layout reports zero geometry, so the sliver takes no room.
  if (!scope || !scope->footer) return ui::make<LocatorSliver>({.child = nullptr});
  ui::WidgetPtr drawn = scope->footer->build(context, scope->footerState);
  // An empty box stands in for a null drawing, since a childless sliver would drop the held extent
  // too.
  return ui::make<LocatorSliver>({.heldExtent = scope->heldExtent,
                                  .overscroll = scope->overscroll,
                                  .child = drawn ? drawn : ui::SizedBox::shrink()});
}

}  // namespace refresh
