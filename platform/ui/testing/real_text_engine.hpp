#pragma once
// Lays text out with real fonts for as long as it lives (screenshots of tests that must not
// depend on the raster back end themselves), then puts the previous engine back.
#include <memory>

namespace ui {
class TextEngine;
}

namespace ui::testing {

class RealTextEngine {
 public:
  RealTextEngine();
  ~RealTextEngine();
  RealTextEngine(const RealTextEngine&) = delete;
  RealTextEngine& operator=(const RealTextEngine&) = delete;

 private:
  std::shared_ptr<TextEngine> previous_;
};

}  // namespace ui::testing
