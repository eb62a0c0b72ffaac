#pragma once
// Puts the toolkit's shapes on a cairo path and maps its paint enums to cairo's (internal).
#include <cairo.h>

#include "platform/ui/foundation/geometry.hpp"
#include "platform/ui/painting/color.hpp"
#include "platform/ui/painting/paint.hpp"
#include "platform/ui/painting/path.hpp"

namespace ui::raster {

bool isFinite(double v);
bool isFinite(Offset o);
bool isFinite(const Rect& r);
bool isFinite(const RRect& r);
bool isFinite(const Path& p);

// Radii made non-negative and scaled down together so that no two corners overlap on an edge.
RRect normalizedRRect(const RRect& r);

// Each add* starts a new closed sub-path, except addArc, which continues the current one when
// connect is true (a line to the arc's start) and otherwise moves to the start.
void addRect(cairo_t* cr, const Rect& r);
void addRRect(cairo_t* cr, const RRect& r);
void addOval(cairo_t* cr, const Rect& r);
void addArc(cairo_t* cr, const Rect& oval, double startAngle, double sweepAngle, bool connect);
void addPath(cairo_t* cr, const Path& path);

cairo_operator_t toCairoOperator(BlendMode mode);
void setSourceColor(cairo_t* cr, Color c);

}  // namespace ui::raster
