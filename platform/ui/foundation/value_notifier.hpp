#pragma once

#include <concepts>
#include <utility>

#include "platform/ui/foundation/change_notifier.hpp"
#include "platform/ui/foundation/value_listenable.hpp"

namespace ui {

// Holds one value and notifies its listeners when a different value is set. Types without ==
// notify on every set.
template <class T>
class ValueNotifier : public ChangeNotifier, public ValueListenable<T> {
 public:
  explicit ValueNotifier(T value) : value_(std::move(value)) {}

  T value() const override { return value_; }
  // The held value without a copy.
  const T& get() const { return value_; }

  void setValue(T newValue) {
    if constexpr (std::equality_comparable<T>) {
      if (value_ == newValue) return;
    }
    checkNotDisposed();
    value_ = std::move(newValue);
    notifyListeners();
  }

  using ChangeNotifier::addListener;
  using ChangeNotifier::removeListener;

 private:
  T value_;
};

}  // namespace ui
