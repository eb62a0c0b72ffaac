#pragma once
// A stack of independently built entries (the navigator's routes are its entries). Entries
// below the topmost opaque one are kept offstage when they maintain their state, and not built
// at all otherwise.
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/widgets/stateful_widget.hpp"

namespace ui {

class OverlayState;

class OverlayEntry : public std::enable_shared_from_this<OverlayEntry> {
 public:
  struct Args {
    std::function<WidgetPtr(BuildContext&)> builder = {};
    bool opaque = false;
    bool maintainState = false;
  };
  explicit OverlayEntry(Args a)
      : builder_(std::move(a.builder)), opaque_(a.opaque), maintainState_(a.maintainState) {}
  ~OverlayEntry();

  bool opaque() const { return opaque_; }
  void setOpaque(bool v);
  bool maintainState() const { return maintainState_; }
  void setMaintainState(bool v);
  // Rebuilds the entry's widget.
  void markNeedsBuild();
  // Takes the entry out of its overlay.
  void remove();
  bool mounted() const { return state_ != nullptr; }
  OverlayState* overlay() const { return overlay_; }

  // Framework use.
  WidgetPtr build(BuildContext& context) const { return builder_ ? builder_(context) : nullptr; }
  void attachState(StateBase* s) { state_ = s; }
  void detachState(StateBase* s) {
    if (state_ == s) state_ = nullptr;
  }
  void setOverlay(OverlayState* o) { overlay_ = o; }

 private:
  std::function<WidgetPtr(BuildContext&)> builder_;
  bool opaque_;
  bool maintainState_;
  OverlayState* overlay_ = nullptr;
  StateBase* state_ = nullptr;
};
using OverlayEntryPtr = std::shared_ptr<OverlayEntry>;

struct OverlayArgs {
  KeyPtr key = {};
  std::vector<OverlayEntryPtr> initialEntries = {};
};
class Overlay : public WidgetWith<StatefulWidget, OverlayArgs> {
 public:
  using WidgetWith::WidgetWith;
  std::unique_ptr<StateBase> createState() const override;
  static OverlayState* of(BuildContext& context);
};

class OverlayState : public State<Overlay> {
 public:
  ~OverlayState() override;
  void initState() override;
  void dispose() override;
  WidgetPtr build(BuildContext& context) override;

  // Inserts above `above` (the top when none).
  void insert(const OverlayEntryPtr& entry, const OverlayEntry* above = nullptr);
  void remove(OverlayEntry* entry);
  // Makes the entries exactly these, in this order (bottom first).
  void rearrange(const std::vector<OverlayEntryPtr>& entries);
  const std::vector<OverlayEntryPtr>& entries() const { return entries_; }
  void didChangeEntryOpacity() { setState(); }

 private:
  std::vector<OverlayEntryPtr> entries_;
};

}  // namespace ui
