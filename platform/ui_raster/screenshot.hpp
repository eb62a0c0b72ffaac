#pragma once
// Pictures of what a running app shows: the last frame of a binding's view, replayed onto a
// raster surface at the view's size and device pixel ratio.
#include <memory>
#include <string>

namespace ui {

class RasterSurface;
class WidgetsBinding;

// The last frame the binding painted (a transparent picture before the first one). Throws
// ArgumentError when the view has no area or is too big for a surface.
std::unique_ptr<RasterSurface> renderLastFrame(WidgetsBinding& binding);

// The same picture as a PNG file, written to a temporary file beside it and then renamed, so the
// path never holds half a picture. Throws RasterIoError when the file cannot be written.
void writeScreenshot(WidgetsBinding& binding, const std::string& path);

}  // namespace ui
