/*
 * Carries a request to stay alive from a state deep in a list child up to the parent data the
 * list's layout works with. The mixin creates a handle and dispatches it upwards;
 * AutomaticKeepAliveState collects such handles and rebuilds its KeepAlive with the flag on while
 * it holds at least one. Releasing a handle notifies the collector, which drops it and, when none
 * are left, turns the flag off again.
 */
#include "platform/ui/scrolling/keep_alive.hpp"

#include "platform/runtime/errors.hpp"
#include "platform/ui/scrolling/render_sliver_multi_box_adaptor.hpp"

namespace ui {

void KeepAlive::applyParentData(RenderObject& renderObject) const {
  auto* data = dynamic_cast<SliverMultiBoxAdaptorParentData*>(renderObject.parentData());
  if (!data) throw runtime::StateError("KeepAlive must be placed directly in a lazy list or grid");
  if (data->keepAlive == keepAlive) return;
  data->keepAlive = keepAlive;
  // A child set aside that no longer wants it is released at the next layout.
  if (!keepAlive && renderObject.parent()) renderObject.parent()->markNeedsLayout();
}

namespace {

class AutomaticKeepAliveState : public State<AutomaticKeepAlive> {
 public:
  // The listeners on the handles capture this, so they must be gone before the state is. Running
  // after dispose() is harmless because the list is then already empty.
  ~AutomaticKeepAliveState() override { dropAll(); }

  WidgetPtr build(BuildContext&) override {
    return make<KeepAlive>(
        {.keepAlive = !handles_.empty(),
         .child = make<NotificationListener<KeepAliveNotification>>(
             {.onNotification = [this](const KeepAliveNotification& n) { return add(n); },
              .child = widget().child})});
  }
  void dispose() override { dropAll(); }

 private:
  struct Held {
    std::shared_ptr<KeepAliveHandle> handle;
    ListenerId listener;
  };

  // Answers true in each case, which ends the bubbling here: a keep-alive widget further up is not
  // asked on behalf of this child.
  bool add(const KeepAliveNotification& n) {
    if (!n.handle || n.handle->isDisposed()) return true;
    for (auto& h : handles_)
      if (h.handle == n.handle) return true;
    bool wasEmpty = handles_.empty();
    // The listener is stored in the handle itself; a shared pointer captured there would make the
    // handle own itself and never be freed.
    std::weak_ptr<KeepAliveHandle> weak = n.handle;
    ListenerId id = n.handle->addListener([this, weak] {
      if (auto h = weak.lock()) remove(h.get());
    });
    handles_.push_back({n.handle, id});
    // A rebuild is needed just for the step from none to one, since further handles leave the flag
    // as it is.
    if (wasEmpty && mounted()) setState();
    return true;
  }

  void remove(KeepAliveHandle* handle) {
    for (auto it = handles_.begin(); it != handles_.end(); ++it) {
      if (it->handle.get() != handle) continue;
      it->handle->removeListener(it->listener);
      handles_.erase(it);
      // A handle may be released while its state is being deactivated, so a rebuild is requested
      // only if this element is still mounted and active.
      if (handles_.empty() && mounted() && context().isActive()) setState();
      return;
    }
  }

  void dropAll() {
    for (auto& h : handles_) h.handle->removeListener(h.listener);
    handles_.clear();
  }

  std::vector<Held> handles_;
};

}  // namespace

std::unique_ptr<StateBase> AutomaticKeepAlive::createState() const {
  return std::make_unique<AutomaticKeepAliveState>();
}

AutomaticKeepAliveClientMixin::~AutomaticKeepAliveClientMixin() = default;

void AutomaticKeepAliveClientMixin::buildKeepAlive(BuildContext& context) {
  if (wantKeepAlive()) {
    // A request is already out, so repeated builds do not dispatch it again.
    if (handle_) return;
    handle_ = std::make_shared<KeepAliveHandle>();
    KeepAliveNotification(handle_).dispatch(&context);
  } else {
    releaseKeepAlive();
  }
}

void AutomaticKeepAliveClientMixin::releaseKeepAlive() {
  if (!handle_) return;
  // The member is emptied before the listeners run, so a nested call finds nothing to release.
  // Notification comes before disposal because it is what makes the collector let go of the
  // handle.
  auto h = std::move(handle_);
  handle_.reset();
  h->release();
  h->dispose();
}

}  // namespace ui
