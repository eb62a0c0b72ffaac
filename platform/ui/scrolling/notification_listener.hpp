#pragma once
// Notifications bubble up the element tree from where they are dispatched; a NotificationListener
// above sees those of its type and may stop them from going further.
#include <functional>
#include <string>

#include "platform/ui/widgets/stateless_widget.hpp"

namespace ui {

class Notification {
 public:
  virtual ~Notification() = default;
  // Sends the notification to the listeners at `target` and above it (nothing when null).
  void dispatch(Element* target) const;
  virtual std::string description() const { return "Notification"; }

 protected:
  // Called for each element on the way up, before its listener is asked.
  virtual void visitAncestor(const Element&) const {}
};

class NotificationListenerBase : public StatelessWidget {
 public:
  using StatelessWidget::StatelessWidget;
  // Whether the notification stops here.
  virtual bool handle(const Notification& notification) const = 0;
};

template <class T>
struct NotificationListenerArgs {
  KeyPtr key = {};
  // Answer true to stop the notification from reaching listeners further up.
  std::function<bool(const T&)> onNotification = {};
  WidgetPtr child = {};
};

template <class T>
class NotificationListener
    : public WidgetWith<NotificationListenerBase, NotificationListenerArgs<T>> {
 public:
  using WidgetWith<NotificationListenerBase, NotificationListenerArgs<T>>::WidgetWith;
  bool handle(const Notification& notification) const override {
    auto* typed = dynamic_cast<const T*>(&notification);
    return typed && this->onNotification && this->onNotification(*typed);
  }
  WidgetPtr build(BuildContext&) const override { return this->child; }
};

}  // namespace ui
