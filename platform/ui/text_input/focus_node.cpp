/*
 * Moves the keyboard focus between nodes, one change per microtask. Nodes pass their requests to
 * the thread's FocusManager, which records the latest in next_ and applies it in
 * applyFocusChange(). A null next_ with nextSet_ true means that nothing should have the focus, so
 * the flag is what marks a waiting request.
 */
#include "platform/ui/text_input/focus_node.hpp"

#include "platform/runtime/zone.hpp"

namespace ui {

FocusNode::FocusNode(std::string debugLabel, bool canRequestFocus)
    : debugLabel_(std::move(debugLabel)), canRequestFocus_(canRequestFocus) {}

FocusNode::~FocusNode() { FocusManager::instance().forget(this); }

bool FocusNode::hasFocus() const { return FocusManager::instance().primaryFocus() == this; }

void FocusNode::setCanRequestFocus(bool value) {
  if (canRequestFocus_ == value) return;
  canRequestFocus_ = value;
  if (!value) unfocus();
}

void FocusNode::requestFocus() {
  checkNotDisposed();
  if (!canRequestFocus_) return;
  FocusManager::instance().requestFor(this);
}

void FocusNode::unfocus() { FocusManager::instance().unfocus(this); }

void FocusNode::dispose() {
  FocusManager::instance().forget(this);
  ChangeNotifier::dispose();
}

std::string FocusNode::toString() const {
  return "FocusNode(" + (debugLabel_.empty() ? std::string() : debugLabel_ + ", ") +
         (hasFocus() ? "focused" : "unfocused") + ")";
}

FocusManager& FocusManager::instance() {
  static thread_local FocusManager manager;
  return manager;
}

void FocusManager::requestFor(FocusNode* node) {
  next_ = node;
  nextSet_ = true;
  schedule();
}

void FocusManager::unfocus(FocusNode* node) {
  bool isNext = nextSet_ && next_ == node;
  // A node that neither has the focus nor is next in line changes nothing. If A has it and B has
  // asked, A.unfocus() leaves B's request standing.
  if (primary_ != node && !isNext) return;
  // Giving up the focus only cancels a request for another node if this one asked last.
  if (isNext || !nextSet_) {
    next_ = nullptr;
    nextSet_ = true;
  }
  schedule();
}

void FocusManager::forget(FocusNode* node) {
  if (nextSet_ && next_ == node) {
    next_ = nullptr;
  }
  if (primary_ == node) {
    // A node going away loses the focus silently: it can no longer be told.
    primary_ = nullptr;
  }
}

void FocusManager::schedule() {
  // Requests made before the microtask runs share it: if B and then C ask, only C gets the focus
  // and B is never told.
  if (pending_) return;
  pending_ = true;
  runtime::scheduleMicrotask([] { FocusManager::instance().applyFocusChange(); });
}

void FocusManager::applyFocusChange() {
  pending_ = false;
  if (!nextSet_) return;
  // The request is cleared before any listener runs, so one made by a listener counts as a new
  // change.
  nextSet_ = false;
  FocusNode* next = next_;
  next_ = nullptr;
  if (next == primary_) return;
  FocusNode* old = primary_;
  // Set before either node is told, so hasFocus() already gives the new answer in their listeners.
  primary_ = next;
  if (old && !old->isDisposed()) old->focusChanged();
  if (next && !next->isDisposed() && primary_ == next) next->focusChanged();
}

}  // namespace ui
