// The modifiers every view has. Each makes a node that builds its view's widget and wraps it.
#include <algorithm>
#include <cmath>

#include "platform/ui/painting/path.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/stack.hpp"
#include "platform/viewkit/color.hpp"
#include "platform/viewkit/view.hpp"
#include "platform/viewkit/view_blur.hpp"
#include "platform/viewkit/view_fixed_size.hpp"
#include "platform/viewkit/view_frame.hpp"

namespace viewkit {
using ui::kInfinity;
}

namespace viewkit::modifiers {
namespace {

using Build = std::function<ui::WidgetPtr(const ViewContext&)>;

// A view made by wrapping another; it keeps the inner view's layout priority unless it sets one.
class ModifiedNode final : public ViewNode {
 public:
  // The inner view must already have a node, because its priority is read here, once, and kept.
  // Passing it on lets padding or a frame be added after layoutPriority() without the stack losing
  // sight of the value.
  ModifiedNode(const AnyView& inner, Build build, std::optional<double> priority = std::nullopt)
      : build_(std::move(build)), priority_(priority.value_or(inner.node()->layoutPriority())) {}
  ui::WidgetPtr build(const ViewContext& context) const override { return build_(context); }
  double layoutPriority() const override { return priority_; }

 private:
  Build build_;
  double priority_;
};

// `inner` is used only for its priority. The closure must hold its own copy of the view, as the
// node keeps nothing else of it.
AnyView modified(const AnyView& inner, Build build, std::optional<double> priority = {}) {
  return AnyView(std::make_shared<ModifiedNode>(inner, std::move(build), priority));
}

// Keeps NaN and infinity out of layout and painting values. Negative numbers pass through, so
// callers that need a lower bound add their own.
double finiteOrZero(double v) { return std::isfinite(v) ? v : 0; }

// Background and overlay: the secondary view is offered the primary's size and placed by the
// alignment; the primary alone decides the size.
ui::WidgetPtr layered(ui::WidgetPtr primary, ui::WidgetPtr secondary, Alignment alignment,
                      bool secondaryOnTop) {
  // The positioned fill ties the secondary to the stack's size without letting it influence that
  // size. The frame with unlimited maximums then takes all of that room and aligns the secondary
  // within it.
  auto placed = ui::Positioned::fill(ui::make<ViewFrame>(
      {.options = {.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = alignment},
       .child = std::move(secondary)}));
  // List order is drawing order, later children on top, so the two cases differ only in where the
  // primary stands.
  ui::WidgetList children;
  if (secondaryOnTop) {
    children = {std::move(primary), placed};
  } else {
    children = {placed, std::move(primary)};
  }
  // Without clipping, a secondary larger than the primary may show past its edges.
  return ui::make<ui::Stack>({.clipBehavior = ui::Clip::none, .children = std::move(children)});
}

ui::Path capsulePath(ui::Size size) {
  ui::Path path;
  // Half the shorter side rounds the ends fully: a 100 x 40 box gets a radius of 20.
  const double r = std::min(size.width, size.height) / 2;
  path.addRRect({ui::Rect::fromLTWH(0, 0, size.width, size.height), ui::BorderRadius::circular(r)});
  return path;
}

}  // namespace

AnyView padding(AnyView view, EdgeInsets insets) {
  // The insets are cleaned and converted once, when the modifier is applied; each build reuses the
  // result.
  const ui::EdgeInsets e = EdgeInsets{finiteOrZero(insets.top), finiteOrZero(insets.leading),
                                      finiteOrZero(insets.bottom), finiteOrZero(insets.trailing)}
                               .toUi();
  return modified(view, [view, e](const ViewContext& c) {
    return ui::make<ui::Padding>({.padding = e, .child = view.build(c)});
  });
}

AnyView frame(AnyView view, const FrameOptions& options) {
  return modified(view, [view, options](const ViewContext& c) {
    return ui::make<ViewFrame>({.options = options, .child = view.build(c)});
  });
}

AnyView background(AnyView view, AnyView background, Alignment alignment) {
  return modified(view, [view, background, alignment](const ViewContext& c) {
    return layered(view.build(c), background.build(c), alignment, false);
  });
}

// The colour becomes a view of its own and takes the same path as any other background, so the
// alignment has no visible effect when it fills the offer.
AnyView backgroundColor(AnyView view, ui::Color color) {
  return background(std::move(view), Color(color), Alignment::center());
}

AnyView overlay(AnyView view, AnyView overlay, Alignment alignment) {
  return modified(view, [view, overlay, alignment](const ViewContext& c) {
    return layered(view.build(c), overlay.build(c), alignment, true);
  });
}

AnyView transformEnvironment(AnyView view, std::function<void(EnvironmentValues&)> change) {
  return modified(view, [view, change](const ViewContext& c) {
    // The change is made to a copy, so it reaches this view and its descendants but not its
    // siblings. It runs on every build. With nested calls the outer change runs first and the
    // inner one sees its result, so for the same value the inner one wins.
    EnvironmentValues env = c.environment;
    if (change) change(env);
    return view.build(c.withEnvironment(std::move(env)));
  });
}

AnyView clipShape(AnyView view, ClipShape shape) {
  return modified(view, [view, shape](const ViewContext& c) -> ui::WidgetPtr {
    ui::WidgetPtr child = view.build(c);
    switch (shape.kind) {
      case ClipShape::Kind::rectangle:
        return ui::make<ui::ClipRect>({.child = child});
      case ClipShape::Kind::roundedRectangle:
        // A negative radius is raised to 0, giving square corners.
        return ui::make<ui::ClipRRect>({.borderRadius = ui::BorderRadius::circular(
                                            std::max(0.0, finiteOrZero(shape.cornerRadius))),
                                        .child = child});
      case ClipShape::Kind::capsule:
        // The function itself is passed, not a finished path, because the capsule depends on a
        // size that is not known while building.
        return ui::make<ui::ClipPath>({.clipper = capsulePath, .child = child});
      case ClipShape::Kind::circle:
        return ui::make<ui::ClipOval>({.child = child});
    }
    // Reached only for a kind outside the enumeration; the view is then left unclipped.
    return child;
  });
}

AnyView opacity(AnyView view, double opacity) {
  // 1.5 becomes 1 and -0.2 becomes 0. Non-finite values, positive infinity included, also become
  // 0, which makes the view invisible.
  const double o = std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 0.0;
  return modified(view, [view, o](const ViewContext& c) {
    return ui::make<ui::Opacity>({.opacity = o, .child = view.build(c)});
  });
}

AnyView offset(AnyView view, double x, double y) {
  const ui::Offset o{finiteOrZero(x), finiteOrZero(y)};
  return modified(
      view, [view, o](const ViewContext& c) { return ui::Transform::translate(o, view.build(c)); });
}

AnyView blur(AnyView view, double radius, bool opaque) {
  const double r = std::max(0.0, finiteOrZero(radius));
  return modified(view, [view, r, opaque](const ViewContext& c) {
    // The display scale is read from the environment at build time, so a blur under a changed
    // environment uses the scale in force there.
    return ui::make<ViewBlur>({.radius = r,
                               .opaque = opaque,
                               .devicePixelRatio = c.environment.displayScale,
                               .child = view.build(c)});
  });
}

// The only modifier here that sets a priority; the widget is passed through unchanged. When calls
// are nested, the outermost one counts, since a stack asks just the outer node.
AnyView layoutPriority(AnyView view, double priority) {
  return modified(
      view, [view](const ViewContext& c) { return view.build(c); }, finiteOrZero(priority));
}

AnyView fixedSize(AnyView view, bool horizontal, bool vertical) {
  // With neither axis fixed there is nothing to do, so the view comes back without an extra node.
  if (!horizontal && !vertical) return view;
  return modified(view, [view, horizontal, vertical](const ViewContext& c) {
    return ui::make<ViewFixedSize>(
        {.horizontal = horizontal, .vertical = vertical, .child = view.build(c)});
  });
}

AnyView hidden(AnyView view) {
  // The view is still built, so a URL or container background set inside it is recorded even
  // though nothing shows.
  return modified(view, [view](const ViewContext& c) {
    return ui::make<ui::IgnorePointer>(
        {.child = ui::make<ui::Opacity>({.opacity = 0, .child = view.build(c)})});
  });
}

AnyView onTapGesture(AnyView view, std::function<void()> action) {
  return modified(view, [view, action](const ViewContext& c) {
    return ui::make<ui::GestureDetector>(
        {.onTap = action, .behavior = ui::HitTestBehavior::opaque, .child = view.build(c)});
  });
}

// Adds no widget; it only writes to the preferences, which the context reaches through a pointer
// and which must therefore exist. An absent URL leaves the slot open for a view further in.
AnyView widgetURL(AnyView view, std::optional<foundation::URL> url) {
  return modified(view, [view, url](const ViewContext& c) {
    // Built outside in, so the outermost URL is recorded first and stays.
    if (url && !c.preferences->widgetURL) c.preferences->widgetURL = url;
    return view.build(c);
  });
}

AnyView containerBackground(AnyView view, AnyView background) {
  return modified(view, [view, background](const ViewContext& c) {
    // As with the URL, the outermost background wins because it is recorded before the inner view
    // builds. The node is stored unbuilt, so no widget is made from it here.
    if (!c.preferences->containerBackground) c.preferences->containerBackground = background.node();
    return view.build(c);
  });
}

}  // namespace viewkit::modifiers
