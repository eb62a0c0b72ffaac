#pragma once

#include <memory>
#include <utility>

#include "platform/ui/animation/animation_with_parent.hpp"
#include "platform/ui/animation/curves.hpp"
#include "platform/ui/foundation/geometry.hpp"
#include "platform/ui/painting/color.hpp"

namespace ui {

template <class T>
class Animatable;
template <class T>
using AnimatablePtr = std::shared_ptr<const Animatable<T>>;

// Maps a double (usually an animation's value) to a T.
template <class T>
class Animatable {
 public:
  virtual ~Animatable() = default;
  virtual T transform(double t) const = 0;
  // A copy that can be kept by the animations made from it.
  virtual AnimatablePtr<T> clone() const = 0;

  T evaluate(const Animation<double>& animation) const { return transform(animation.value()); }
  // An animation whose value is this animatable applied to the parent's value.
  std::shared_ptr<Animation<T>> animate(std::shared_ptr<Animation<double>> parent) const;
  // This animatable applied after `parent`: transform(parent.transform(t)).
  AnimatablePtr<T> chain(const Animatable<double>& parent) const;
};

// The animation made by Animatable::animate.
template <class T>
class AnimatedEvaluation final : public AnimationWithParent<T> {
 public:
  AnimatedEvaluation(std::shared_ptr<Animation<double>> parent, AnimatablePtr<T> animatable)
      : AnimationWithParent<T>(std::move(parent)), animatable_(std::move(animatable)) {}
  T value() const override { return animatable_->evaluate(*this->parent()); }

 private:
  AnimatablePtr<T> animatable_;
};

template <class T>
class ChainedEvaluation final : public Animatable<T> {
 public:
  ChainedEvaluation(AnimatablePtr<double> parent, AnimatablePtr<T> evaluatable)
      : parent_(std::move(parent)), evaluatable_(std::move(evaluatable)) {}
  T transform(double t) const override { return evaluatable_->transform(parent_->transform(t)); }
  AnimatablePtr<T> clone() const override { return std::make_shared<ChainedEvaluation>(*this); }

 private:
  AnimatablePtr<double> parent_;
  AnimatablePtr<T> evaluatable_;
};

template <class T>
std::shared_ptr<Animation<T>> Animatable<T>::animate(
    std::shared_ptr<Animation<double>> parent) const {
  return std::make_shared<AnimatedEvaluation<T>>(std::move(parent), clone());
}

template <class T>
AnimatablePtr<T> Animatable<T>::chain(const Animatable<double>& parent) const {
  return std::make_shared<ChainedEvaluation<T>>(parent.clone(), clone());
}

// begin at 0, end at 1, lerp(begin, end, t) in between (and beyond, for curves that overshoot).
// T needs a ui::lerp(T, T, double) overload (doubles, geometry, colours have one).
template <class T>
class Tween : public Animatable<T> {
 public:
  Tween(T begin, T end) : begin(std::move(begin)), end(std::move(end)) {}

  T begin;
  T end;

  virtual T lerpAt(double t) const { return lerp(begin, end, t); }
  T transform(double t) const override {
    if (t == 0.0) return begin;
    if (t == 1.0) return end;
    return lerpAt(t);
  }
  AnimatablePtr<T> clone() const override { return std::make_shared<Tween>(*this); }
};

using ColorTween = Tween<Color>;

// A curve as an animatable, for chains: Tween(...).chain(CurveTween(Curves::ease)).
class CurveTween final : public Animatable<double> {
 public:
  explicit CurveTween(const Curve& curve) : curve_(curve.clone()) {}
  double transform(double t) const override { return curve_->transform(t); }
  AnimatablePtr<double> clone() const override { return std::make_shared<CurveTween>(*this); }
  const Curve& curve() const { return *curve_; }

 private:
  CurvePtr curve_;
};

}  // namespace ui
