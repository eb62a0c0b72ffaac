#pragma once
// Pictures of views: a view (or a toolkit widget) drawn once, offscreen, in a window of its own
// of `size` points at the given scale, through the toolkit's raster back end. Runs on the calling
// thread's event loop; text is laid out by the current text engine (install the Pango engine for
// real text). The picture is taken once the views have settled: after the first frame, the
// frames that their appear actions and state changes ask for (a few at most). Given a list,
// the settled picture's screen problems (overflow, cut, squeezed and unreadable views; found
// while the screen checks are on) are put in it, "kind: description At: where".
#include <memory>
#include <string>
#include <vector>

#include "platform/ui_raster/raster_surface.hpp"
#include "platform/viewkit/view.hpp"

namespace viewkit {

// The widget fills the window (it gets tight constraints of `size`).
std::unique_ptr<ui::RasterSurface> renderWidgetTree(ui::WidgetPtr widget, ui::Size size,
                                                    double scale,
                                                    std::vector<std::string>* problems = nullptr);
// The view is offered `size` and centred, under `environment` (its display scale is the scale).
std::unique_ptr<ui::RasterSurface> renderView(const AnyView& view, ui::Size size,
                                              const EnvironmentValues& environment = {},
                                              std::vector<std::string>* problems = nullptr);
// The same picture written as a PNG file (atomically); throws ui::RasterIoError on failure.
void writeViewPng(const AnyView& view, ui::Size size, const std::string& path,
                  const EnvironmentValues& environment = {},
                  std::vector<std::string>* problems = nullptr);

}  // namespace viewkit
