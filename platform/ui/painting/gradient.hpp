#pragma once
// Colour gradients that fill a rectangle.
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

#include "platform/ui/painting/alignment.hpp"
#include "platform/ui/painting/color.hpp"

namespace ui {

enum class TileMode { clamp, repeated, mirror, decal };

class Gradient {
 public:
  virtual ~Gradient() = default;
  std::vector<Color> colors;
  // Positions 0..1 of the colours; empty means evenly spaced.
  std::vector<double> stops;
  TileMode tileMode = TileMode::clamp;

  // The stops actually used: the given ones, or evenly spaced ones.
  std::vector<double> resolvedStops() const;
  // The colour at position t (0..1) along the gradient.
  Color colorAt(double t) const;
  // The same gradient with every colour's opacity scaled.
  virtual std::shared_ptr<const Gradient> withOpacityScaled(double factor) const = 0;
  virtual bool equals(const Gradient& other) const = 0;
};

class LinearGradient final : public Gradient {
 public:
  struct Args {
    Alignment begin = Alignment::centerLeft();
    Alignment end = Alignment::centerRight();
    std::vector<Color> colors = {};
    std::vector<double> stops = {};
    TileMode tileMode = TileMode::clamp;
  };
  explicit LinearGradient(Args a);
  Alignment begin;
  Alignment end;
  std::shared_ptr<const Gradient> withOpacityScaled(double factor) const override;
  bool equals(const Gradient& other) const override;
};

class RadialGradient final : public Gradient {
 public:
  struct Args {
    Alignment center = Alignment::center();
    // Fraction of the shorter side of the painted rectangle.
    double radius = 0.5;
    std::vector<Color> colors = {};
    std::vector<double> stops = {};
    TileMode tileMode = TileMode::clamp;
  };
  explicit RadialGradient(Args a);
  Alignment center;
  double radius;
  std::shared_ptr<const Gradient> withOpacityScaled(double factor) const override;
  bool equals(const Gradient& other) const override;
};

// Colours swept around a centre, clockwise on screen from startAngle to endAngle (radians, 0
// pointing right). Outside that arc the tile mode decides, as along a line.
class SweepGradient final : public Gradient {
 public:
  struct Args {
    Alignment center = Alignment::center();
    double startAngle = 0.0;
    double endAngle = 2 * std::numbers::pi;
    std::vector<Color> colors = {};
    std::vector<double> stops = {};
    TileMode tileMode = TileMode::clamp;
  };
  explicit SweepGradient(Args a);
  Alignment center;
  double startAngle;
  double endAngle;
  std::shared_ptr<const Gradient> withOpacityScaled(double factor) const override;
  bool equals(const Gradient& other) const override;
};

template <class G>
std::shared_ptr<const Gradient> makeGradient(typename G::Args a) {
  return std::make_shared<G>(std::move(a));
}

}  // namespace ui
