/*
 * Installs a Pango text engine on construction and keeps the engine setCurrent returned, which the
 * destructor installs again.
 */
#include "platform/ui/testing/real_text_engine.hpp"

#include "platform/ui/text/text_engine.hpp"
#include "platform/ui_raster/pango_text_engine.hpp"

namespace ui::testing {

RealTextEngine::RealTextEngine()
    : previous_(TextEngine::setCurrent(std::make_shared<PangoTextEngine>())) {}

RealTextEngine::~RealTextEngine() { TextEngine::setCurrent(previous_); }

}  // namespace ui::testing
