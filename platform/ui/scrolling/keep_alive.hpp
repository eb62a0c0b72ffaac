#pragma once
// Keeping the children of lazy lists alive while they are out of view: a KeepAlive marks a child
// to be set aside with its state instead of destroyed; AutomaticKeepAlive (added around every
// child of a lazy list) turns that on while any state below it asks for it; a State asks with
// AutomaticKeepAliveClientMixin.
#include <memory>

#include "platform/ui/foundation/change_notifier.hpp"
#include "platform/ui/scrolling/notification_listener.hpp"
#include "platform/ui/widgets/parent_data_widget.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"

namespace ui {

struct KeepAliveArgs {
  KeyPtr key = {};
  bool keepAlive = false;
  WidgetPtr child = {};
};
// Sets the keep-alive flag of the lazy list child below it.
class KeepAlive : public ChildWidgetWith<ParentDataWidget, KeepAliveArgs> {
 public:
  using ChildWidgetWith::ChildWidgetWith;
  void applyParentData(RenderObject& renderObject) const override;
};

// Released when its state no longer wants to be kept alive.
class KeepAliveHandle : public ChangeNotifier {
 public:
  void release() { notifyListeners(); }
};

class KeepAliveNotification : public Notification {
 public:
  explicit KeepAliveNotification(std::shared_ptr<KeepAliveHandle> handle)
      : handle(std::move(handle)) {}
  std::shared_ptr<KeepAliveHandle> handle;
  std::string description() const override { return "KeepAliveNotification"; }
};

struct AutomaticKeepAliveArgs {
  KeyPtr key = {};
  WidgetPtr child = {};
};
class AutomaticKeepAlive : public WidgetWith<StatefulWidget, AutomaticKeepAliveArgs> {
 public:
  using WidgetWith::WidgetWith;
  explicit AutomaticKeepAlive(WidgetPtr child)
      : WidgetWith(AutomaticKeepAliveArgs{.child = std::move(child)}) {}
  std::unique_ptr<StateBase> createState() const override;
};

// Mix into a State whose page or row must survive being scrolled out of view:
//   class PageState : public State<Page>, public AutomaticKeepAliveClientMixin {
//     bool wantKeepAlive() const override { return true; }
//     WidgetPtr build(BuildContext& c) override { buildKeepAlive(c); ... }
//     void deactivate() override { releaseKeepAlive(); }
//   };
class AutomaticKeepAliveClientMixin {
 public:
  virtual ~AutomaticKeepAliveClientMixin();

 protected:
  virtual bool wantKeepAlive() const = 0;
  // Asks (or stops asking) to be kept alive, as wantKeepAlive() says; call it in build().
  void buildKeepAlive(BuildContext& context);
  // Call it when wantKeepAlive() changed.
  void updateKeepAlive(BuildContext& context) { buildKeepAlive(context); }
  // Call it in deactivate() and dispose().
  void releaseKeepAlive();

 private:
  std::shared_ptr<KeepAliveHandle> handle_;
};

}  // namespace ui
