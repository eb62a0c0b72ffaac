#pragma once
// The children of a render object that has any number of them, kept in paint order: adopted
// when they come, dropped when they go, and told they have no parent when the holder goes
// first.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/runtime/errors.hpp"
#include "platform/ui/rendering/render_object.hpp"

namespace ui {

class RenderBox;

template <class Base, class Child>
class ContainerRenderObjectMixin : public Base {
 public:
  using Base::Base;
  ~ContainerRenderObjectMixin() override {
    for (auto* c : children_) c->clearParentLink();
  }

  const std::vector<Child*>& children() const { return children_; }
  std::size_t childCount() const { return children_.size(); }

  void insert(Child* child, std::size_t index) {
    if (!child) return;
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), child);
    this->adoptChild(*child);
  }
  void add(Child* child) { insert(child, children_.size()); }
  void remove(Child* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
    this->dropChild(*child);
  }

  void setChildrenFromElements(const std::vector<RenderObject*>& list) override {
    std::vector<Child*> next;
    next.reserve(list.size());
    for (auto* r : list) {
      Child* c = nullptr;
      if constexpr (std::is_same_v<Child, RenderBox>) {
        c = r->isBox() ? static_cast<Child*>(r) : nullptr;
      } else {
        c = dynamic_cast<Child*>(r);
      }
      if (!c) throw runtime::ArgumentError(wrongChildMessage(*r));
      next.push_back(c);
    }
    if (next == children_) return;
    // Most lists are short: a look through the other list costs less than hashing them.
    constexpr std::size_t kShort = 16;
    if (next.size() <= kShort && children_.size() <= kShort) {
      auto in = [](const std::vector<Child*>& v, Child* c) {
        return std::find(v.begin(), v.end(), c) != v.end();
      };
      for (auto* c : children_)
        if (!in(next, c)) this->dropChild(*c);
      std::vector<Child*> had = std::exchange(children_, std::move(next));
      for (auto* c : children_)
        if (!in(had, c)) this->adoptChild(*c);
    } else {
      std::unordered_set<Child*> keep(next.begin(), next.end());
      std::unordered_set<Child*> had(children_.begin(), children_.end());
      for (auto* c : children_)
        if (!keep.count(c)) this->dropChild(*c);
      children_ = std::move(next);
      for (auto* c : children_)
        if (!had.count(c)) this->adoptChild(*c);
    }
    this->markNeedsLayout();
  }

  void removeChildFromElement(RenderObject* child) override {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    Child* c = *it;
    children_.erase(it);
    this->dropChild(*c);
  }

  void visitChildren(const std::function<void(RenderObject&)>& visitor) const override {
    for (auto* c : children_) visitor(*c);
  }

 protected:
  // The error for an element child that is not a Child.
  virtual std::string wrongChildMessage(const RenderObject& child) const = 0;

 private:
  std::vector<Child*> children_;
};

}  // namespace ui
