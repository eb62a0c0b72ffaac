#pragma once
// Widgets are immutable descriptions of part of the interface, shared as
// std::shared_ptr<const Widget>. The framework inflates them into elements.
//
// Most widgets take their settings as an aggregate `Args` struct, so a tree reads like this:
//   make<Padding>({.padding = EdgeInsets::all(8), .child = make<Text>("hi")})
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/widgets/key.hpp"

namespace ui {

class Element;
class Widget;
using WidgetPtr = std::shared_ptr<const Widget>;
using WidgetList = std::vector<WidgetPtr>;

class Widget {
 public:
  explicit Widget(KeyPtr key = nullptr) : key_(std::move(key)) {}
  virtual ~Widget() = default;
  Widget(const Widget&) = delete;
  Widget& operator=(const Widget&) = delete;

  const KeyPtr& key() const { return key_; }
  virtual std::shared_ptr<Element> createElement() const = 0;
  // Whether an element showing `oldWidget` can be updated to `newWidget` (same type and key).
  static bool canUpdate(const Widget& oldWidget, const Widget& newWidget);
  // The type name, with the key when there is one.
  virtual std::string toStringShort() const;
  std::string typeName() const;

 private:
  KeyPtr key_;
};

// Mixes an Args struct into a widget class: its fields become the widget's public properties
// and its `key` goes to the framework.
template <class Base, class A>
class WidgetWith : public Base, public A {
 public:
  using Args = A;
  using A::key;
  explicit WidgetWith(A a = {}) : Base(a.key), A(std::move(a)) {}
};

// make<T>({...}) and make<T>(positional..., {...}) build a widget (or span) as a shared const.
template <class T>
std::shared_ptr<const T> make(typename T::Args args) {
  return std::make_shared<T>(std::move(args));
}
template <class T, class P>
std::shared_ptr<const T> make(P&& first, typename T::Args args) {
  return std::make_shared<T>(std::forward<P>(first), std::move(args));
}
template <class T, class... A>
std::shared_ptr<const T> make(A&&... args) {
  return std::make_shared<T>(std::forward<A>(args)...);
}

}  // namespace ui
