/*
 * Each widget takes its settings as one aggregate, so callers name just the fields they need.
 * Builder runs its function directly in build, while the other two declare factories:
 * StatefulBuilder for a state, LayoutBuilder for an element and a render object that work together
 * during layout.
 */
#pragma once
// Widgets built by a function: Builder (a fresh context), StatefulBuilder (with its own
// setState), LayoutBuilder (from the constraints it is laid out with).
#include <functional>

#include "platform/ui/rendering/box_constraints.hpp"
#include "platform/ui/widgets/render_object_widget.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"
#include "platform/ui/widgets/stateless_widget.hpp"

namespace ui {

using WidgetBuilder = std::function<WidgetPtr(BuildContext&)>;

struct BuilderArgs {
  KeyPtr key = {};
  WidgetBuilder builder = {};
};
class Builder : public WidgetWith<StatelessWidget, BuilderArgs> {
 public:
  using WidgetWith::WidgetWith;
  // Shorthand for a builder without a key.
  explicit Builder(WidgetBuilder b) : WidgetWith(BuilderArgs{.builder = std::move(b)}) {}
  WidgetPtr build(BuildContext& context) const override {
    // An empty builder yields no widget, which a component element reports as a build error.
    return builder ? builder(context) : nullptr;
  }
};

using StateSetter = std::function<void(const std::function<void()>&)>;
struct StatefulBuilderArgs {
  KeyPtr key = {};
  // The setter takes a function that makes the changes, and passes it on to setState.
  std::function<WidgetPtr(BuildContext&, const StateSetter&)> builder = {};
};
class StatefulBuilder : public WidgetWith<StatefulWidget, StatefulBuilderArgs> {
 public:
  using WidgetWith::WidgetWith;
  std::unique_ptr<StateBase> createState() const override;
};

struct LayoutBuilderArgs {
  KeyPtr key = {};
  std::function<WidgetPtr(BuildContext&, const BoxConstraints&)> builder = {};
};
// A render object widget rather than a component, since constraints are known just during layout.
class LayoutBuilder : public WidgetWith<RenderObjectWidget, LayoutBuilderArgs> {
 public:
  using WidgetWith::WidgetWith;
  std::shared_ptr<Element> createElement() const override;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
};

}  // namespace ui
