#pragma once
// Where a lazy list or grid gets its children: from a builder called with each index, or from a
// fixed list. Each child is wrapped so it may ask to be kept alive.
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

#include "platform/ui/widgets/element.hpp"

namespace ui {

using IndexedWidgetBuilder = std::function<WidgetPtr(BuildContext&, int)>;

class SliverChildDelegate {
 public:
  virtual ~SliverChildDelegate() = default;
  // The child at `index`, or nothing when there is none (past the end).
  virtual WidgetPtr build(BuildContext& context, int index) const = 0;
  // The number of children; none when unknown.
  virtual std::optional<int> estimatedChildCount() const { return std::nullopt; }
  // The extent of all children when the delegate knows better than an extrapolation.
  virtual std::optional<double> estimateMaxScrollOffset(int, int, double, double) const {
    return std::nullopt;
  }
  virtual void didFinishLayout(int, int) const {}
  // Whether children built by this delegate may differ from those of the old one.
  virtual bool shouldRebuild(const SliverChildDelegate& oldDelegate) const = 0;
  // The index of the child with this key, so its element follows it when children move.
  virtual std::optional<int> findIndexByKey(const Key&) const { return std::nullopt; }
};

using SliverChildDelegatePtr = std::shared_ptr<const SliverChildDelegate>;

class SliverChildBuilderDelegate final : public SliverChildDelegate {
 public:
  struct Args {
    IndexedWidgetBuilder builder = {};
    // None: the builder is asked until it answers nothing.
    std::optional<int> childCount = {};
    bool addAutomaticKeepAlives = true;
    std::function<std::optional<int>(const Key&)> findChildIndexCallback = {};
    // Each child in a RepaintBoundary: a scroll moves the children's pictures, never repaints.
    bool addRepaintBoundaries = true;
  };
  explicit SliverChildBuilderDelegate(Args args);
  SliverChildBuilderDelegate(IndexedWidgetBuilder builder, std::optional<int> childCount)
      : SliverChildBuilderDelegate(Args{std::move(builder), childCount}) {}
  const Args& args() const { return args_; }
  WidgetPtr build(BuildContext& context, int index) const override;
  std::optional<int> estimatedChildCount() const override { return args_.childCount; }
  bool shouldRebuild(const SliverChildDelegate&) const override { return true; }
  std::optional<int> findIndexByKey(const Key& key) const override;

 private:
  Args args_;
};

class SliverChildListDelegate final : public SliverChildDelegate {
 public:
  struct Args {
    WidgetList children = {};
    bool addAutomaticKeepAlives = true;
    bool addRepaintBoundaries = true;
  };
  explicit SliverChildListDelegate(Args args);
  explicit SliverChildListDelegate(WidgetList children)
      : SliverChildListDelegate(Args{std::move(children)}) {}
  const WidgetList& children() const { return args_.children; }
  WidgetPtr build(BuildContext& context, int index) const override;
  std::optional<int> estimatedChildCount() const override {
    return static_cast<int>(args_.children.size());
  }
  bool shouldRebuild(const SliverChildDelegate& oldDelegate) const override;
  std::optional<int> findIndexByKey(const Key& key) const override;

 private:
  Args args_;
  std::unordered_map<KeyPtr, int, KeyPtrHash, KeyPtrEqual> keyToIndex_;
};

// The key of a lazy list's wrapper around a child with a key: equal to another wrapper's when
// the children's keys are equal, and never equal to the child's own key (a global key must stay
// unique in the tree).
class SaltedKey final : public Key {
 public:
  explicit SaltedKey(KeyPtr inner) : inner_(std::move(inner)) {}
  const KeyPtr& inner() const { return inner_; }
  bool equals(const Key& other) const override;
  std::size_t hash() const override;
  std::string toString() const override;

 private:
  KeyPtr inner_;
};

// Wraps a built child for a lazy sliver: the wrapper carries a key derived from the child's so
// that children keep their elements when they move.
WidgetPtr wrapSliverChild(WidgetPtr child, bool addAutomaticKeepAlives,
                          bool addRepaintBoundaries = true);

}  // namespace ui
