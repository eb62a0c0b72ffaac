/*
 * Keeps something alive between builds by hosting views in stateful widgets: an observable object
 * that lives as long as its identity stays the same, and an action that runs after the first
 * frame. stateObjectWidget and onAppear only put the widgets together; their state objects do the
 * work. One makes its object when mounted, listens to it and rebuilds on every change it
 * announces. The other schedules its action once and otherwise passes its child through.
 */
#include "platform/viewkit/state_object.hpp"

#include "platform/runtime/debug_print.hpp"
#include "platform/ui/scheduler/scheduler_binding.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"

namespace viewkit {
namespace {

struct ObjectHostArgs {
  ui::KeyPtr key = {};
  std::string identity;
  detail::MakeObject make;
  detail::ObjectContent content;
  ViewContext context;
};

class ObjectHost : public ui::WidgetWith<ui::StatefulWidget, ObjectHostArgs> {
 public:
  using WidgetWith::WidgetWith;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class ObjectHostState : public ui::State<ObjectHost> {
 public:
  void initState() override { adopt(); }
  void didUpdateWidget(const ObjectHost& old) override {
    // Only the identity counts: a new factory with the same identity keeps the old object, though
    // the new content and context are used by the next build. Release must come first, since adopt
    // overwrites object_ and listener_, and the old listener could then no longer be removed.
    if (old.identity != widget().identity) {
      release();
      adopt();
    }
  }
  void dispose() override { release(); }
  ui::WidgetPtr build(ui::BuildContext&) override {
    // An empty factory, or one that returns null, leaves no object to pass to the content, which
    // takes a reference.
    if (!object_) return ui::SizedBox::shrink();
    return widget().content(*object_).build(widget().context);
  }

 private:
  void adopt() {
    object_ = widget().make ? widget().make() : nullptr;
    if (object_) {
      listener_ = object_->addListener(whileMounted([this] { setState(); }));
    }
  }
  void release() {
    // The object is shared and may outlive this state, so dropping the pointer alone would not end
    // the subscription.
    if (object_) object_->removeListener(listener_);
    object_.reset();
  }

  std::shared_ptr<ObservableObject> object_;
  ui::ListenerId listener_ = {};
};

std::unique_ptr<ui::StateBase> ObjectHost::createState() const {
  return std::make_unique<ObjectHostState>();
}

struct AppearArgs {
  ui::KeyPtr key = {};
  std::function<void()> action;
  ui::WidgetPtr child;
};

class AppearWatcher : public ui::WidgetWith<ui::StatefulWidget, AppearArgs> {
 public:
  using WidgetWith::WidgetWith;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class AppearWatcherState : public ui::State<AppearWatcher> {
 public:
  void initState() override {
    // After the frame that first shows the view, and only while it is still shown.
    ui::SchedulerBinding::instance().addPostFrameCallback(whileMounted([this](auto&&...) {
      // Read when the callback runs, so a rebuild before then supplies the newer action.
      if (auto action = widget().action) action();
    }));
  }
  ui::WidgetPtr build(ui::BuildContext&) override { return widget().child; }
};

std::unique_ptr<ui::StateBase> AppearWatcher::createState() const {
  return std::make_unique<AppearWatcherState>();
}

}  // namespace

namespace detail {

ui::WidgetPtr stateObjectWidget(std::string identity, MakeObject make, ObjectContent content,
                                const ViewContext& context) {
  return ui::make<ObjectHost>({.identity = std::move(identity),
                               .make = std::move(make),
                               .content = std::move(content),
                               .context = context});
}

}  // namespace detail

namespace modifiers {

AnyView onAppear(AnyView view, std::function<void()> action) {
  class AppearNode final : public ViewNode {
   public:
    AppearNode(AnyView v, std::function<void()> a) : view_(std::move(v)), action_(std::move(a)) {}
    ui::WidgetPtr build(const ViewContext& context) const override {
      return ui::make<AppearWatcher>({.action = action_, .child = view_.build(context)});
    }
    // Passed on so that adding onAppear to a stack's child does not change its turn in the layout.
    double layoutPriority() const override { return view_.node()->layoutPriority(); }

   private:
    AnyView view_;
    std::function<void()> action_;
  };
  return AnyView(std::make_shared<AppearNode>(std::move(view), std::move(action)));
}

}  // namespace modifiers
}  // namespace viewkit
