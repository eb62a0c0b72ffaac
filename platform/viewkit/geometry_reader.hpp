#pragma once
// A view that fills what it is offered and builds its content from that size. The content is
// offered the reader's size and placed at its top-leading corner; several views lie on top of
// each other there.
#include <functional>

#include "platform/viewkit/view.hpp"

namespace viewkit {

struct GeometryProxy {
  ui::Size size;
};

struct GeometryReader : View<GeometryReader> {
  std::function<ViewList(const GeometryProxy&)> content;

  explicit GeometryReader(std::function<ViewList(const GeometryProxy&)> c)
      : content(std::move(c)) {}
  ui::WidgetPtr build(const ViewContext& context) const;
};

}  // namespace viewkit
