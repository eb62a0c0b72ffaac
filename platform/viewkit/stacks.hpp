#pragma once
// Stacks: children side by side (HStack), one under the other (VStack) or on top of each other
// (ZStack), and the spacer that pushes them apart. The spacing between neighbours defaults to 8
// points; see view_stack_layout.hpp for how the space is shared.
#include <optional>

#include "platform/viewkit/view.hpp"

namespace viewkit {

inline constexpr double kDefaultStackSpacing = 8;

struct VStack : View<VStack> {
  HorizontalAlignment alignment = HorizontalAlignment::center;
  std::optional<double> spacing = {};
  ViewList content;

  explicit VStack(ViewList children) : content(std::move(children)) {}
  VStack(HorizontalAlignment a, std::optional<double> s, ViewList children)
      : alignment(a), spacing(s), content(std::move(children)) {}
  ui::WidgetPtr build(const ViewContext& context) const;
};

struct HStack : View<HStack> {
  VerticalAlignment alignment = VerticalAlignment::center;
  std::optional<double> spacing = {};
  ViewList content;

  explicit HStack(ViewList children) : content(std::move(children)) {}
  HStack(VerticalAlignment a, std::optional<double> s, ViewList children)
      : alignment(a), spacing(s), content(std::move(children)) {}
  ui::WidgetPtr build(const ViewContext& context) const;
};

// Every child is offered the whole proposal; the stack is as large as its largest child and
// places each by the alignment. Later children are drawn on top.
struct ZStack : View<ZStack> {
  Alignment alignment = Alignment::center();
  ViewList content;

  explicit ZStack(ViewList children) : content(std::move(children)) {}
  ZStack(Alignment a, ViewList children) : alignment(a), content(std::move(children)) {}
  ui::WidgetPtr build(const ViewContext& context) const;
};

struct Spacer : View<Spacer> {
  std::optional<double> minLength = {};

  Spacer() = default;
  explicit Spacer(double least) : minLength(least) {}
  ui::WidgetPtr build(const ViewContext& context) const;
};

}  // namespace viewkit
