/*
 * Draws a stack of entries, each through its own widget, so that one entry can rebuild without the
 * others. An entry holds a plain pointer to its overlay and one to its widget's state; insert,
 * remove and rearrange maintain the first, the widget state's lifecycle the second. Changes to the
 * list or to an entry's flags end in setState, and build then decides which entries are onstage,
 * offstage or left out.
 */
#include "platform/ui/navigation/overlay.hpp"

#include <algorithm>

#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/stack.hpp"
#include "platform/ui/widgets/ticker_mode.hpp"

namespace ui {

namespace {

struct OverlayEntryWidgetArgs {
  KeyPtr key = {};
  OverlayEntry* entry = nullptr;
  // Shares ownership, so the raw `entry` pointer stays valid for as long as a widget refers to it,
  // even after the overlay has dropped the entry.
  std::shared_ptr<OverlayEntry> keepAlive = {};
};
class OverlayEntryWidget : public WidgetWith<StatefulWidget, OverlayEntryWidgetArgs> {
 public:
  using WidgetWith::WidgetWith;
  std::unique_ptr<StateBase> createState() const override;
};

class OverlayEntryWidgetState : public State<OverlayEntryWidget> {
 public:
  void initState() override { widget().entry->attachState(this); }
  void didUpdateWidget(const OverlayEntryWidget& old) override {
    // Moves the registration along with the entry. detachState clears the pointer only if it still
    // names this state, so a newer registration survives.
    if (old.entry != widget().entry) {
      old.entry->detachState(this);
      widget().entry->attachState(this);
    }
  }
  void dispose() override { widget().entry->detachState(this); }
  WidgetPtr build(BuildContext& context) override {
    WidgetPtr w = widget().entry->build(context);
    // A builder may be missing or return null; an empty box stands in so that the tree gets a real
    // widget.
    return w ? w : SizedBox::shrink();
  }
};

std::unique_ptr<StateBase> OverlayEntryWidget::createState() const {
  return std::make_unique<OverlayEntryWidgetState>();
}

}  // namespace

OverlayEntry::~OverlayEntry() = default;

void OverlayEntry::setOpaque(bool v) {
  if (v == opaque_) return;
  opaque_ = v;
  if (overlay_) overlay_->didChangeEntryOpacity();
}

void OverlayEntry::setMaintainState(bool v) {
  if (v == maintainState_) return;
  maintainState_ = v;
  if (overlay_) overlay_->didChangeEntryOpacity();
}

void OverlayEntry::markNeedsBuild() {
  if (state_ && state_->mounted()) state_->setState();
}

// The overlay may hold the last reference, so the entry may be gone when this call returns.
void OverlayEntry::remove() {
  if (overlay_) overlay_->remove(this);
}

std::unique_ptr<StateBase> Overlay::createState() const { return std::make_unique<OverlayState>(); }

OverlayState* Overlay::of(BuildContext& context) {
  return context.findAncestorStateOfType<OverlayState>();
}

// Entries can outlive the overlay. Their back pointer is cleared, but not if another overlay has
// taken them over in the meantime.
OverlayState::~OverlayState() {
  for (auto& e : entries_)
    if (e->overlay() == this) e->setOverlay(nullptr);
}

void OverlayState::initState() {
  for (auto& e : widget().initialEntries) insert(e);
}

void OverlayState::dispose() {
  for (auto& e : entries_)
    if (e->overlay() == this) e->setOverlay(nullptr);
}

// If `above` is given but not found, the search ends at end() and the entry goes on top, as it
// does without `above`. Inserting X above A in A, B gives A, X, B.
void OverlayState::insert(const OverlayEntryPtr& entry, const OverlayEntry* above) {
  if (!entry) return;
  entry->setOverlay(this);
  auto it = entries_.end();
  if (above) {
    it = std::find_if(entries_.begin(), entries_.end(),
                      [&](const auto& e) { return e.get() == above; });
    if (it != entries_.end()) ++it;
  }
  entries_.insert(it, entry);
  if (mounted()) setState();
}

void OverlayState::remove(OverlayEntry* entry) {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const auto& e) { return e.get() == entry; });
  if (it == entries_.end()) return;
  (*it)->setOverlay(nullptr);
  entries_.erase(it);
  if (mounted()) setState();
}

// Entries that drop out lose their back pointer first, unless another overlay owns them by now.
// Going from A, B to B, C clears A and sets the pointer on B and C.
void OverlayState::rearrange(const std::vector<OverlayEntryPtr>& next) {
  for (auto& e : entries_) {
    if (std::find(next.begin(), next.end(), e) == next.end() && e->overlay() == this)
      e->setOverlay(nullptr);
  }
  entries_ = next;
  for (auto& e : entries_) e->setOverlay(this);
  if (mounted()) setState();
}

WidgetPtr OverlayState::build(BuildContext&) {
  // From the top down: everything above and including the first opaque entry is onstage; below
  // it, entries that maintain their state are laid out offstage, the others are skipped.
  WidgetList onstage, offstage;
  bool covered = false;
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    const auto& e = *it;
    auto w =
        make<OverlayEntryWidget>({.key = objectKey(e.get()), .entry = e.get(), .keepAlive = e});
    if (!covered) {
      onstage.push_back(w);
      // Set after the entry has been added, so the opaque one itself is still shown. For A, opaque
      // B, C from bottom to top, C and B are onstage, and A is kept offstage only if it maintains
      // its state.
      covered = e->opaque();
    } else if (e->maintainState()) {
      offstage.push_back(w);
    }
  }
  // Collected from the top down, while a Stack paints its first child lowest.
  std::reverse(onstage.begin(), onstage.end());
  std::reverse(offstage.begin(), offstage.end());
  // Both groups get the same wrappers and the entry's own key, so an entry that becomes covered or
  // uncovered is matched with its existing element and keeps its state.
  WidgetList children;
  // Covered entries keep their state, but their animations stop asking for frames.
  for (auto& w : offstage)
    children.push_back(make<Offstage>({.key = w->key(),
                                       .offstage = true,
                                       .child = make<TickerMode>({.enabled = false, .child = w})}));
  for (auto& w : onstage)
    children.push_back(make<Offstage>({.key = w->key(),
                                       .offstage = false,
                                       .child = make<TickerMode>({.enabled = true, .child = w})}));
  return make<Stack>({.fit = StackFit::expand, .clipBehavior = Clip::none, .children = children});
}

}  // namespace ui
