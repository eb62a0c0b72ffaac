/*
 * Gives each C object a unique_ptr whose deleter calls the matching release function. A handle
 * owns one reference, so wrap what a create call returned, and take a reference first on a
 * borrowed pointer.
 */
#pragma once
// Owning handles for cairo, Pango and GLib objects (internal to the raster back end).
#include <cairo.h>
#include <glib-object.h>
#include <pango/pango.h>

#include <memory>

namespace ui::raster {

// Takes void*, so one deleter fits any GObject type, but the compiler does not check that T is
// one.
struct GObjectUnref {
  void operator()(void* p) const {
    if (p) g_object_unref(p);
  }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// The overload is chosen by pointer type; another cairo type needs its own here.
struct CairoDestroy {
  void operator()(cairo_t* p) const { cairo_destroy(p); }
  void operator()(cairo_surface_t* p) const { cairo_surface_destroy(p); }
  void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
  void operator()(cairo_scaled_font_t* p) const { cairo_scaled_font_destroy(p); }
};
using CairoPtr = std::unique_ptr<cairo_t, CairoDestroy>;
using SurfacePtr = std::unique_ptr<cairo_surface_t, CairoDestroy>;
using PatternPtr = std::unique_ptr<cairo_pattern_t, CairoDestroy>;
using ScaledFontPtr = std::unique_ptr<cairo_scaled_font_t, CairoDestroy>;

// Attribute lists are reference counted, so theirs is an unref and other holders keep the list.
struct PangoFree {
  void operator()(PangoFontDescription* p) const { pango_font_description_free(p); }
  void operator()(PangoAttrList* p) const { pango_attr_list_unref(p); }
  void operator()(PangoLayoutIter* p) const { pango_layout_iter_free(p); }
};
using FontDescriptionPtr = std::unique_ptr<PangoFontDescription, PangoFree>;
using AttrListPtr = std::unique_ptr<PangoAttrList, PangoFree>;
using LayoutIterPtr = std::unique_ptr<PangoLayoutIter, PangoFree>;

}  // namespace ui::raster
