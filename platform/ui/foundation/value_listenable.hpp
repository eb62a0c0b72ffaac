#pragma once

#include "platform/ui/foundation/listenable.hpp"

namespace ui {

// A Listenable with a current value; listeners are told when the value changes.
template <class T>
class ValueListenable : public virtual Listenable {
 public:
  virtual T value() const = 0;
};

}  // namespace ui
