#pragma once
// Keyboard focus: at most one node has it at a time. requestFocus and unfocus take effect in a
// microtask (so they may be called during a build); the nodes that gain or lose focus then tell
// their listeners.
#include <string>

#include "platform/ui/foundation/change_notifier.hpp"

namespace ui {

class FocusNode : public ChangeNotifier {
 public:
  explicit FocusNode(std::string debugLabel = {}, bool canRequestFocus = true);
  ~FocusNode() override;

  bool hasFocus() const;
  bool hasPrimaryFocus() const { return hasFocus(); }
  bool canRequestFocus() const { return canRequestFocus_; }
  // Turning it off takes the focus away from this node.
  void setCanRequestFocus(bool value);
  // Asks for the focus (ignored when the node may not take it).
  void requestFocus();
  // Gives the focus up (nothing has it afterwards).
  void unfocus();
  const std::string& debugLabel() const { return debugLabel_; }
  // Gives the focus up at once and drops every listener.
  void dispose() override;
  std::string toString() const;

 private:
  friend class FocusManager;
  void focusChanged() { notifyListeners(); }

  std::string debugLabel_;
  bool canRequestFocus_;
};

// The focus of this thread's interface.
class FocusManager {
 public:
  static FocusManager& instance();

  FocusNode* primaryFocus() const { return primary_; }
  // Whether a focus change is waiting for its microtask.
  bool hasPendingChange() const { return pending_; }
  // Applies a pending change now.
  void applyFocusChange();

 private:
  friend class FocusNode;
  void requestFor(FocusNode* node);
  void unfocus(FocusNode* node);
  void forget(FocusNode* node);
  void schedule();

  FocusNode* primary_ = nullptr;
  FocusNode* next_ = nullptr;
  bool nextSet_ = false;
  bool pending_ = false;
};

}  // namespace ui
