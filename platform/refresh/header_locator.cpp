/*
 * Draws the refresh header in the gap that a pull opens in front of this sliver. The widget takes
 * the header and its state from the enclosing RefreshScope and passes the drawing on as a child.
 * Layout derives the gap from the viewport's constraints, and painting reuses that stored gap to
 * position and clip the child, so it relies on the latest layout.
 */
#include "platform/refresh/header_locator.hpp"

#include <algorithm>

#include "platform/refresh/refresh_scope.hpp"
#include "platform/ui/scrolling/render_sliver.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/render_object_widget.hpp"

namespace refresh {

namespace {

// The gap is the empty room the viewport leaves before this sliver (a negative overlap: the
// content pulled past its start). The header paints there, clipped to it, and takes no scroll
// extent; earlier slivers (pinned headers) paint over anything it would draw above the gap.
class RenderHeaderLocator final : public ui::RenderSliverSingleBoxAdapter {
 public:
  void performLayout() override {
    const ui::SliverConstraints& c = constraints();
    ui::RenderBox* box = child();
    // An overlap of -50 gives a gap of 50; a positive overlap gives 0. The upper bound keeps the
    // gap within the paint room that is left.
    gap_ = std::clamp(-c.overlap, 0.0, c.remainingPaintExtent);
    if (box) box->layout(c.asBoxConstraints(), true);
    ui::SliverGeometry g;
    // Painting starts before the sliver's own position, at the beginning of the gap.
    g.paintOrigin = -gap_;
    g.paintExtent = box ? gap_ : 0.0;
    // Zero, so the slivers that follow are not pushed down by the header.
    g.layoutExtent = 0.0;
    g.maxPaintExtent = g.paintExtent;
    g.hitTestExtent = 0.0;
    g.hasVisualOverflow = true;
    setGeometry(g);
  }
  double childMainAxisPosition(const ui::RenderObject&) const override {
    // Aligns the header's end with the gap's end: a 60 tall header in a gap of 50 sits at -10, so
    // its first 10 are cut off and its last 50 show.
    return child() ? gap_ - boxExtent(*child()) : 0.0;
  }
  void paint(ui::PaintingContext& context, ui::Offset offset) override {
    ui::RenderBox* box = child();
    if (!box || gap_ <= 0) return;
    const bool vertical = constraints().axis() == ui::Axis::vertical;
    const double shift = childMainAxisPosition(*box);
    // The clip is relative to the offset and covers just the gap, across the full cross axis.
    const ui::Rect clip = vertical ? ui::Rect::fromLTWH(0, 0, constraints().crossAxisExtent, gap_)
                                   : ui::Rect::fromLTWH(0, 0, gap_, constraints().crossAxisExtent);
    context.pushClipRect(
        offset, clip,
        [box, shift, vertical](ui::PaintingContext& ctx, ui::Offset o) {
          ctx.paintChild(*box, o + (vertical ? ui::Offset{0, shift} : ui::Offset{shift, 0}));
        },
        ui::Clip::hardEdge);
  }

 private:
  double gap_ = 0;
};

struct HeaderLocatorSliverArgs {
  ui::KeyPtr key = {};
  ui::WidgetPtr child = {};
};
// Carries no inputs besides the child, so there is nothing to update on the render object; the gap
// comes with each layout.
class HeaderLocatorSliver : public ui::SingleChildWidgetWith<HeaderLocatorSliverArgs> {
 public:
  using SingleChildWidgetWith::SingleChildWidgetWith;
  std::unique_ptr<ui::RenderObject> createRenderObject(ui::BuildContext&) const override {
    return std::make_unique<RenderHeaderLocator>();
  }
};

}  // namespace

ui::WidgetPtr HeaderLocator::build(ui::BuildContext& context) const {
  auto* scope = context.dependOnInheritedWidgetOfExactType<RefreshScope>();
  if (!scope || !scope->header) return ui::make<HeaderLocatorSliver>({.child = nullptr});
  ui::WidgetPtr drawn = scope->header->build(context, scope->headerState);
  // A null drawing becomes an empty box, which still leaves the sliver with a child.
  return ui::make<HeaderLocatorSliver>({.child = drawn ? drawn : ui::SizedBox::shrink()});
}

}  // namespace refresh
