/*
 * Keeps a stack of visited pages and logs page_flow when one comes into view and stay_duration for
 * the seconds it stayed there. Pushes and pops come from the route observer; host show and hide
 * and app pause and resume come through LifecycleObserver, which the first push creates. They all
 * work on one shared State. A page's clock runs from startTime, where 0 means stopped, and
 * duration holds seconds banked at a pause. currentURI supplies the referer of the next push.
 */
#include "module/services/page_event_manager.hpp"

#include <memory>

#include "module/services/nmb_brakken_logger.hpp"
#include "module/services/nmb_method_channel_manager.hpp"
#include "module/services/page_lifecycle_binding.hpp"
#include "platform/runtime/event_loop.hpp"
#include "platform/runtime/number_text.hpp"
#include "platform/ui/dispatcher/platform_dispatcher.hpp"
#include "platform/ui/foundation/listenable.hpp"

namespace app {
namespace {

std::int64_t nowMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             runtime::EventLoop::current().now().time_since_epoch())
      .count();
}

// Hears the host's page show/hide and the app's pause/resume for the manager.
class LifecycleObserver : public PageLifecycleObserver {
 public:
  LifecycleObserver()
      : pageLifecycle_(PageLifecycleBinding::addObserver(*this)),
        appLifecycle_(
            ui::PlatformDispatcher::instance().observeLifecycle([](ui::AppLifecycleState state) {
              PageEventManager::didChangeAppLifecycleState(state);
            })) {}
  void onPageShow() override { PageEventManager::pageShow(); }
  void onPageHide() override { PageEventManager::pageHideen(); }

 private:
  // Both registries may be gone before this observer (at exit): the handles then do nothing.
  ui::ListenerHandle pageLifecycle_;
  ui::ListenerHandle appLifecycle_;
};

struct State {
  std::vector<PageEventModel> stack;
  std::string currentURI;
  std::unique_ptr<LifecycleObserver> observer;
  // True until the first show event that finds a page on the stack. pageShow drops that event, as
  // pushPage has already logged the page.
  bool skip = true;
};

State& state() {
  static State s;
  return s;
}

void trackFlow(const PageEventModel& model) {
  if (model.uri.empty()) return;
  channels::ValueMap attributes;
  attributes.set("uri", model.uri);
  if (!model.referer.empty()) attributes.set("referer", model.referer);
  NMBBrakkenLogger::logger("page_flow", channels::Value(std::move(attributes)));
}

void trackDuration(PageEventModel& model) {
  // A startTime of 0 means that the stay was already reported or the clock is paused, so nothing
  // is logged.
  if (model.uri.empty() || model.startTime == 0) return;
  // With 2.5 seconds banked before a pause and a clock started 1500 ms ago, this gives 2.5 + 1500
  // / 1000.0 = 4.0 seconds.
  const double seconds =
      model.duration + static_cast<double>(nowMillis() - model.startTime) / 1000.0;
  channels::ValueMap attributes;
  attributes.set("uri", model.uri);
  attributes.set("duration", runtime::doubleToString(seconds));
  if (!model.referer.empty()) attributes.set("referer", model.referer);
  NMBBrakkenLogger::logger("stay_duration", channels::Value(std::move(attributes)));
  // Cleared after logging so that one stay is not reported twice, for instance by a hide followed
  // by a pop.
  model.duration = 0;
  model.startTime = 0;
}

void updateCurrentURI(const std::string& url) {
  state().currentURI = url;
  // Not awaited; a failure reaches the zone's handler, never the caller.
  NMBMethodChannelManager::instance().sendMessageToNative("page.updateCurrentURI",
                                                          channels::Value::map({{"uri", url}}));
}

runtime::Future<std::string> hostReferrer() {
  // A reply without text becomes an empty referrer, which the tracking functions leave out of
  // their events.
  return NMBMethodChannelManager::instance()
      .sendMessageToNative("page.getQuillaControllerReferURI")
      .then([](const channels::Value& reply) { return reply.asStringOrNull().value_or(""); });
}

}  // namespace

// The URL is taken by value because the coroutine still needs it after the wait, when the caller's
// string may be gone.
runtime::Future<void> PageEventManager::pushPage(std::string url) {
  auto& s = state();
  if (!s.observer) s.observer = std::make_unique<LifecycleObserver>();
  if (s.stack.empty()) {
    std::string referrer = co_await hostReferrer();
    state().currentURI = std::move(referrer);
  }
  // From here the stack is looked at afresh, since other pushes and pops may have run during the
  // wait.
  auto& st = state();
  // With a on top, pushing b stores uri b and referer a, because currentURI still holds a here.
  // updateCurrentURI must therefore come after this line.
  PageEventModel model{url, st.currentURI, nowMillis(), 0.0};
  // The page being covered is reported before the new entry goes on top of it.
  if (!st.stack.empty()) trackDuration(st.stack.back());
  st.stack.push_back(model);
  trackFlow(st.stack.back());
  updateCurrentURI(url);
}

void PageEventManager::popPage() {
  auto& s = state();
  if (s.stack.empty()) return;
  // The stack changes first: whatever the sends below do, it keeps mirroring the navigator.
  PageEventModel top = std::move(s.stack.back());
  s.stack.pop_back();
  trackDuration(top);
  if (!s.stack.empty()) {
    PageEventModel& below = s.stack.back();
    // The uncovered page begins a new stay with the page just left as its referer: popping b off a
    // logs a page_flow for a with referer b.
    below.startTime = nowMillis();
    below.duration = 0;
    below.referer = top.uri;
    trackFlow(below);
    // A copy, so that the argument does not refer into the stack while the host is being called.
    const std::string uri = below.uri;
    updateCurrentURI(uri);
  }
}

runtime::Future<void> PageEventManager::pageShow() {
  if (state().stack.empty()) co_return;
  if (state().skip) {
    state().skip = false;
    co_return;
  }
  std::string referrer = co_await hostReferrer();
  // Pops may have emptied the stack during the wait.
  auto& s = state();
  if (s.stack.empty()) co_return;
  PageEventModel& top = s.stack.back();
  // The host's answer replaces the referer the entry held. The clock starts after the wait, so the
  // wait is not counted in the stay.
  top.referer = std::move(referrer);
  top.startTime = nowMillis();
  top.duration = 0;
  trackFlow(top);
}

void PageEventManager::pageHideen() {
  auto& s = state();
  if (s.stack.empty()) return;
  // The page remains on the stack; only its stay ends.
  trackDuration(s.stack.back());
  const std::string uri = s.stack.back().uri;
  updateCurrentURI(uri);
}

void PageEventManager::didChangeAppLifecycleState(ui::AppLifecycleState appState) {
  auto& s = state();
  if (s.stack.empty()) return;
  PageEventModel& top = s.stack.back();
  if (appState == ui::AppLifecycleState::resumed) {
    // Only the clock restarts. The seconds banked at the pause stay in duration, so time in the
    // background is left out.
    top.startTime = nowMillis();
  } else if (appState == ui::AppLifecycleState::paused && top.startTime != 0) {
    // A pause 4000 ms after startTime banks 4.0 seconds, and the zeroed clock makes a repeated
    // paused event add nothing.
    top.duration += static_cast<double>(nowMillis() - top.startTime) / 1000.0;
    top.startTime = 0;
  }
}

const std::vector<PageEventModel>& PageEventManager::stack() { return state().stack; }
const std::string& PageEventManager::currentURI() { return state().currentURI; }

// Assigning a new State also destroys the observer, whose handles end its registrations, and sets
// skip again.
void PageEventManager::resetForTesting() { state() = State(); }

}  // namespace app
