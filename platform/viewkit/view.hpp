/*
 * Erases the type of a view and gives every view the same chainable modifiers. A concrete view is
 * stored in a node behind a shared pointer, and AnyView holds that node and forwards build to it.
 * A modifier leaves its view unchanged: it wraps a copy and hands it to a function in the
 * modifiers namespace, many of them as a closure that edits the environment. During a build the
 * environment travels in the context by value, while the preferences are shared through a pointer,
 * so nested views can report outwards. The template bodies come last because they need AnyView and
 * the node types complete.
 */
#pragma once
// Views: values that describe what to draw. They are rebuilt on every render, read what they need
// from the environment and do no input or output while they are built. Each view maps onto the
// toolkit's widgets, so views lay out, hit-test and paint like any page of the toolkit.
//
// A view is either
//  - a primitive: a struct deriving from View<Self> with `ui::WidgetPtr build(const ViewContext&)
//    const`, or
//  - a composite: a struct deriving from View<Self> with `AnyView body(const EnvironmentValues&)
//    const`.
// Modifiers are member functions of every view and answer an AnyView:
//   Text("hi").font(Font::title()).padding(8).frame({.width = 100})
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "platform/foundation/url.hpp"
#include "platform/ui/widgets/widget.hpp"
#include "platform/viewkit/alignment.hpp"
#include "platform/viewkit/edge_insets.hpp"
#include "platform/viewkit/environment_values.hpp"

namespace viewkit {

// Declared early because Preferences points to a ViewNode and the modifier functions name AnyView
// in their signatures before either is defined. A shared_ptr member accepts an incomplete type; an
// AnyView held by value would not.
class AnyView;
class ViewNode;

// What views tell the place they are shown in, collected while they are built.
struct Preferences {
  // The URL a tap on the widget opens; the outermost one wins.
  std::optional<foundation::URL> widgetURL = {};
  // The widget's container background; the outermost one wins.
  std::shared_ptr<const ViewNode> containerBackground = {};
};

struct ViewContext {
  EnvironmentValues environment = {};
  // A default-made context gets a collector of its own. Copying a context copies only the pointer,
  // so what is written through a copy is seen by whoever holds the first one.
  std::shared_ptr<Preferences> preferences = std::make_shared<Preferences>();

  // The same preferences under another environment.
  ViewContext withEnvironment(EnvironmentValues env) const { return {std::move(env), preferences}; }
};

// Build is const and nodes are held as pointers to const, so one node can sit in several view
// values and be built repeatedly. Anything that must last between builds belongs in the widgets'
// state, not here.
class ViewNode {
 public:
  virtual ~ViewNode() = default;
  virtual ui::WidgetPtr build(const ViewContext& context) const = 0;
  // Stacks offer their space to higher priorities first.
  virtual double layoutPriority() const { return 0; }
};

// Frame settings: a fixed width/height, or bounds with an ideal size. Unset fields leave the
// child's own choice in that direction.
struct FrameOptions {
  // Designated initialisers must follow the order of these fields: {.width = 100, .maxHeight = 40}
  // compiles, the reverse does not. Moving a field can therefore break callers.
  std::optional<double> width = {};
  std::optional<double> height = {};
  std::optional<double> minWidth = {};
  std::optional<double> idealWidth = {};
  std::optional<double> maxWidth = {};
  std::optional<double> minHeight = {};
  std::optional<double> idealHeight = {};
  std::optional<double> maxHeight = {};
  Alignment alignment = Alignment::center();
};

// Shapes a view can be clipped to.
struct ClipShape {
  enum class Kind { rectangle, roundedRectangle, capsule, circle };
  Kind kind = Kind::rectangle;
  // Only roundedRectangle sets this; the other factories leave it 0.
  double cornerRadius = 0;

  static ClipShape rectangle() { return {}; }
  static ClipShape roundedRectangle(double radius) { return {Kind::roundedRectangle, radius}; }
  static ClipShape capsule() { return {Kind::capsule}; }
  static ClipShape circle() { return {Kind::circle}; }
};

namespace modifiers {
// These are plain functions rather than templates, so their bodies need not be in a header. The
// members of View only wrap themselves and forward here.
AnyView padding(AnyView view, EdgeInsets insets);
AnyView frame(AnyView view, const FrameOptions& options);
AnyView background(AnyView view, AnyView background, Alignment alignment);
AnyView backgroundColor(AnyView view, ui::Color color);
AnyView overlay(AnyView view, AnyView overlay, Alignment alignment);
// The font, colour, line, truncation, kerning and redaction modifiers all come through this one
// function. The closure edits the values in place, so fields it does not touch keep what they
// held.
AnyView transformEnvironment(AnyView view, std::function<void(EnvironmentValues&)> change);
AnyView clipShape(AnyView view, ClipShape shape);
AnyView opacity(AnyView view, double opacity);
AnyView offset(AnyView view, double x, double y);
AnyView blur(AnyView view, double radius, bool opaque);
AnyView layoutPriority(AnyView view, double priority);
AnyView fixedSize(AnyView view, bool horizontal, bool vertical);
AnyView hidden(AnyView view);
AnyView widgetURL(AnyView view, std::optional<foundation::URL> url);
AnyView containerBackground(AnyView view, AnyView background);
AnyView onTapGesture(AnyView view, std::function<void()> action);
AnyView onAppear(AnyView view, std::function<void()> action);
}  // namespace modifiers

// Self must be the deriving struct itself, as in `struct Text : View<Text>`, because self() casts
// down to it without a check. Naming another type there would compile and then read the wrong
// object.
template <class Self>
class View {
 public:
  AnyView padding(double length = 16) const;
  AnyView padding(Edges edges, double length = 16) const;
  AnyView padding(EdgeInsets insets) const;
  AnyView frame(FrameOptions options) const;
  AnyView background(AnyView background, Alignment alignment = Alignment::center()) const;
  AnyView background(ui::Color color) const;
  AnyView overlay(AnyView overlay, Alignment alignment = Alignment::center()) const;

  // Passing no colour stores "none" in the environment; it does not mean "leave the colour as it
  // is".
  AnyView foregroundColor(std::optional<ui::Color> color) const;
  AnyView font(Font font) const;
  AnyView fontWeight(Font::Weight weight) const;
  // No value lifts the limit, so lineLimit(std::nullopt) can undo a limit that was already in the
  // environment.
  AnyView lineLimit(std::optional<int> lines) const;
  AnyView lineSpacing(double spacing) const;
  // Lines `multiple` times the font size high (EnvironmentValues::lineHeight).
  AnyView lineHeight(double multiple) const;
  AnyView multilineTextAlignment(TextAlignment alignment) const;
  AnyView truncationMode(TruncationMode mode) const;
  AnyView minimumScaleFactor(double factor) const;
  AnyView kerning(double points) const;
  // Lets content reach under the safe areas; a widget has none, so this changes nothing.
  AnyView ignoresSafeArea() const;
  AnyView redacted(RedactionReasons reason) const;
  AnyView unredacted() const;
  AnyView environment(std::function<void(EnvironmentValues&)> change) const;

  AnyView cornerRadius(double radius) const;
  AnyView clipShape(ClipShape shape) const;
  AnyView clipped() const;
  AnyView opacity(double opacity) const;
  AnyView offset(double x, double y) const;
  AnyView blur(double radius, bool opaque = false) const;
  AnyView layoutPriority(double priority) const;
  AnyView fixedSize(bool horizontal = true, bool vertical = true) const;
  AnyView hidden() const;
  AnyView onTapGesture(std::function<void()> action) const;
  // Runs once, after the frame that first shows the view.
  AnyView onAppear(std::function<void()> action) const;

  AnyView widgetURL(std::optional<foundation::URL> url) const;
  AnyView containerBackground(AnyView background) const;

 private:
  const Self& self() const { return static_cast<const Self&>(*this); }
};

// The check goes through a const reference, so a build that is not const does not count and the
// type will not convert to AnyView.
template <class V>
concept PrimitiveView = requires(const V& v, const ViewContext& c) {
  { v.build(c) } -> std::convertible_to<ui::WidgetPtr>;
};
// The body may return a concrete view as well as an AnyView, since anything convertible to AnyView
// satisfies this.
template <class V>
concept CompositeView = requires(const V& v, const EnvironmentValues& e) {
  { v.body(e) } -> std::convertible_to<AnyView>;
};

// A view of any kind. Empty (draws nothing, takes no space) when made without one.
class AnyView : public View<AnyView> {
 public:
  AnyView();
  explicit AnyView(std::shared_ptr<const ViewNode> node);
  // AnyView has a build of its own and would pass as a primitive view. Without the first
  // condition, copying a non-const AnyView would prefer this constructor to the copy constructor
  // and wrap the node in another node.
  template <class V>
  requires(!std::is_same_v<std::decay_t<V>, AnyView> &&
           (PrimitiveView<std::decay_t<V>> || CompositeView<std::decay_t<V>>))
      AnyView(V&& view);  // NOLINT: views convert to AnyView wherever one is expected

  // The node is used without a null check, so each constructor must leave one in place, the empty
  // view included. A moved-from AnyView has lost its node and may only be assigned to or
  // destroyed.
  ui::WidgetPtr build(const ViewContext& context) const { return node_->build(context); }
  // Gives out the shared node itself, the form in which Preferences keeps a container background.
  const std::shared_ptr<const ViewNode>& node() const { return node_; }

 private:
  // Copying an AnyView copies this pointer, not the view behind it, so long modifier chains stay
  // cheap to pass around.
  std::shared_ptr<const ViewNode> node_;
};

using ViewList = std::vector<AnyView>;

namespace detail {
// Holds its own copy of the view, so the temporary it was made from may be gone by the time build
// runs.
template <class V>
class PrimitiveNode final : public ViewNode {
 public:
  explicit PrimitiveNode(V v) : view_(std::move(v)) {}
  ui::WidgetPtr build(const ViewContext& context) const override { return view_.build(context); }

 private:
  V view_;
};
// The body is asked for anew at every build, with the environment of that moment, and its result
// is built under the same context. Nested composites unfold this way until a primitive returns a
// widget. The layout priority stays at the default 0 here: one set inside the body is not passed
// on, so it has to be set on the composite from outside.
template <class V>
class CompositeNode final : public ViewNode {
 public:
  explicit CompositeNode(V v) : view_(std::move(v)) {}
  ui::WidgetPtr build(const ViewContext& context) const override {
    return AnyView(view_.body(context.environment)).build(context);
  }

 private:
  V view_;
};
}  // namespace detail

// The requires clause has to repeat the one in the class, or the compiler takes this for a
// different constructor. The definition stands below the nodes because it creates them.
template <class V>
requires(!std::is_same_v<std::decay_t<V>, AnyView> &&
         (PrimitiveView<std::decay_t<V>> ||
          CompositeView<std::decay_t<V>>)) AnyView::AnyView(V&& view) {
  using D = std::decay_t<V>;
  // Build is tested first, so a type that has both build and body is treated as a primitive and
  // its body is never called from here.
  if constexpr (PrimitiveView<D>) {
    // Forwarding copies a view passed as an lvalue and moves a temporary.
    node_ = std::make_shared<detail::PrimitiveNode<D>>(std::forward<V>(view));
  } else {
    node_ = std::make_shared<detail::CompositeNode<D>>(std::forward<V>(view));
  }
}

// ---- modifier members ----

template <class Self>
AnyView View<Self>::padding(double length) const {
  // The wrapping copies the view into a new node. When Self is already AnyView, it is a plain copy
  // that shares the node, so chaining adds no extra layer. The other modifiers wrap in the same
  // way.
  return modifiers::padding(AnyView(self()), EdgeInsets::all(length));
}
template <class Self>
AnyView View<Self>::padding(Edges edges, double length) const {
  return modifiers::padding(AnyView(self()), edges.insets(length));
}
template <class Self>
AnyView View<Self>::padding(EdgeInsets insets) const {
  return modifiers::padding(AnyView(self()), insets);
}
template <class Self>
AnyView View<Self>::frame(FrameOptions options) const {
  return modifiers::frame(AnyView(self()), options);
}
template <class Self>
AnyView View<Self>::background(AnyView background, Alignment alignment) const {
  return modifiers::background(AnyView(self()), std::move(background), alignment);
}
template <class Self>
AnyView View<Self>::background(ui::Color color) const {
  return modifiers::backgroundColor(AnyView(self()), color);
}
template <class Self>
AnyView View<Self>::overlay(AnyView overlay, Alignment alignment) const {
  return modifiers::overlay(AnyView(self()), std::move(overlay), alignment);
}
template <class Self>
AnyView View<Self>::environment(std::function<void(EnvironmentValues&)> change) const {
  // The closure is stored and may run long after this call, so it must capture by value, as the
  // ones below do.
  return modifiers::transformEnvironment(AnyView(self()), std::move(change));
}
template <class Self>
AnyView View<Self>::foregroundColor(std::optional<ui::Color> color) const {
  return environment([color](EnvironmentValues& e) { e.foregroundColor = color; });
}
template <class Self>
AnyView View<Self>::font(Font font) const {
  // Replaces the whole font, its weight included. A fontWeight change applied before this one is
  // lost; one applied after it survives.
  return environment([font](EnvironmentValues& e) { e.font = font; });
}
template <class Self>
AnyView View<Self>::fontWeight(Font::Weight weight) const {
  // Changes the weight alone and keeps the rest of whatever font the environment holds when the
  // closure runs.
  return environment([weight](EnvironmentValues& e) { e.font.weight = weight; });
}
template <class Self>
AnyView View<Self>::lineLimit(std::optional<int> lines) const {
  return environment([lines](EnvironmentValues& e) { e.lineLimit = lines; });
}
template <class Self>
AnyView View<Self>::lineSpacing(double spacing) const {
  return environment([spacing](EnvironmentValues& e) { e.lineSpacing = spacing; });
}
template <class Self>
AnyView View<Self>::lineHeight(double multiple) const {
  return environment([multiple](EnvironmentValues& e) { e.lineHeight = multiple; });
}
template <class Self>
AnyView View<Self>::multilineTextAlignment(TextAlignment alignment) const {
  return environment([alignment](EnvironmentValues& e) { e.multilineTextAlignment = alignment; });
}
template <class Self>
AnyView View<Self>::truncationMode(TruncationMode mode) const {
  return environment([mode](EnvironmentValues& e) { e.truncationMode = mode; });
}
template <class Self>
AnyView View<Self>::minimumScaleFactor(double factor) const {
  return environment([factor](EnvironmentValues& e) { e.minimumScaleFactor = factor; });
}
template <class Self>
AnyView View<Self>::ignoresSafeArea() const {
  // Still answers an AnyView, so the call can stand anywhere in a chain.
  return AnyView(self());
}
template <class Self>
AnyView View<Self>::kerning(double points) const {
  return environment([points](EnvironmentValues& e) { e.kerning = points; });
}
template <class Self>
AnyView View<Self>::redacted(RedactionReasons reason) const {
  // Adds to the reasons already present instead of replacing them, so nested redactions combine.
  return environment(
      [reason](EnvironmentValues& e) { e.redactionReasons = e.redactionReasons | reason; });
}
template <class Self>
AnyView View<Self>::unredacted() const {
  // Clears every reason at once, not just the one a single redacted call added.
  return environment([](EnvironmentValues& e) { e.redactionReasons = {}; });
}
template <class Self>
AnyView View<Self>::cornerRadius(double radius) const {
  // Rounding the corners is a clip of the content; no border or fill is added.
  return modifiers::clipShape(AnyView(self()), ClipShape::roundedRectangle(radius));
}
template <class Self>
AnyView View<Self>::clipShape(ClipShape shape) const {
  return modifiers::clipShape(AnyView(self()), shape);
}
template <class Self>
AnyView View<Self>::clipped() const {
  return modifiers::clipShape(AnyView(self()), ClipShape::rectangle());
}
template <class Self>
AnyView View<Self>::opacity(double opacity) const {
  return modifiers::opacity(AnyView(self()), opacity);
}
template <class Self>
AnyView View<Self>::offset(double x, double y) const {
  return modifiers::offset(AnyView(self()), x, y);
}
template <class Self>
AnyView View<Self>::blur(double radius, bool opaque) const {
  return modifiers::blur(AnyView(self()), radius, opaque);
}
template <class Self>
AnyView View<Self>::layoutPriority(double priority) const {
  return modifiers::layoutPriority(AnyView(self()), priority);
}
template <class Self>
AnyView View<Self>::fixedSize(bool horizontal, bool vertical) const {
  return modifiers::fixedSize(AnyView(self()), horizontal, vertical);
}
template <class Self>
AnyView View<Self>::hidden() const {
  return modifiers::hidden(AnyView(self()));
}
template <class Self>
AnyView View<Self>::onTapGesture(std::function<void()> action) const {
  return modifiers::onTapGesture(AnyView(self()), std::move(action));
}
template <class Self>
AnyView View<Self>::onAppear(std::function<void()> action) const {
  return modifiers::onAppear(AnyView(self()), std::move(action));
}
template <class Self>
AnyView View<Self>::widgetURL(std::optional<foundation::URL> url) const {
  return modifiers::widgetURL(AnyView(self()), std::move(url));
}
template <class Self>
AnyView View<Self>::containerBackground(AnyView background) const {
  // The background is itself a view and is handed on unbuilt, with no environment applied at this
  // point.
  return modifiers::containerBackground(AnyView(self()), std::move(background));
}

}  // namespace viewkit
