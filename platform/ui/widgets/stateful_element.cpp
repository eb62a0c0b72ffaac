/*
 * Ties a State to its element and passes the element's life cycle on to it. The first build
 * attaches the state, runs initState and didChangeDependencies, then builds; later dependency
 * changes are delivered just before a rebuild, and unmount detaches the state after dispose. The
 * state's pointer back to its element is what makes it mounted, so context(), setState() and
 * widgetBase() throw while it is null.
 */
#include "platform/ui/widgets/stateful_element.hpp"

#include "platform/runtime/errors.hpp"
#include "platform/ui/foundation/error_reporting.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"

namespace ui {

BuildContext& StateBase::context() const {
  if (!element_)
    throw runtime::StateError(
        "This widget has been unmounted, so the State no longer has a context");
  return *element_;
}

void StateBase::setState(const std::function<void()>& fn) {
  if (!element_) throw runtime::StateError("setState() called after dispose()");
  // If fn throws, the exception reaches the caller and the element is not marked for rebuilding.
  if (fn) fn();
  element_->markNeedsBuild();
}

const StatefulWidget& StateBase::widgetBase() const {
  if (!element_) throw runtime::StateError("The State has no widget after dispose()");
  return static_cast<const StatefulWidget&>(element_->widget());
}

std::shared_ptr<Element> StatefulWidget::createElement() const {
  return std::make_shared<StatefulElement>(createState());
}

StatefulElement::StatefulElement(std::unique_ptr<StateBase> state) : state_(std::move(state)) {
  if (!state_) throw runtime::StateError("createState() returned no state");
}

StatefulElement::~StatefulElement() = default;

void StatefulElement::firstBuild() {
  // Attached before initState, so that initState can already use context(), widget() and tickers.
  state_->element_ = this;
  *state_->alive_ = true;
  state_->initState();
  state_->didChangeDependencies();
  ComponentElement::firstBuild();
}

WidgetPtr StatefulElement::build() { return state_->build(*this); }

void StatefulElement::update(WidgetPtr newWidget) {
  // Holds the old widget past the base update, because didUpdateWidget still needs to compare
  // against it.
  WidgetPtr old = widgetPtr();
  ComponentElement::update(std::move(newWidget));
  try {
    state_->didUpdateWidgetBase(static_cast<const StatefulWidget&>(*old));
  } catch (...) {
    reportError(
        {std::current_exception(), "widgets library", "in didUpdateWidget of " + toStringShort()});
  }
  // Reached even when didUpdateWidget throws, since that error is reported and not passed on.
  rebuild(true);
}

void StatefulElement::activate() {
  ComponentElement::activate();
  state_->activate();
  markNeedsBuild();
}

void StatefulElement::deactivate() {
  try {
    state_->deactivate();
  } catch (...) {
    reportError(
        {std::current_exception(), "widgets library", "in deactivate of " + toStringShort()});
  }
  ComponentElement::deactivate();
}

void StatefulElement::unmount() {
  ComponentElement::unmount();
  try {
    state_->dispose();
  } catch (...) {
    reportError({std::current_exception(), "widgets library", "in dispose of " + toStringShort()});
  }
  // Detached only after dispose, which may still use the context. From here whileMounted callbacks
  // do nothing.
  state_->element_ = nullptr;
  *state_->alive_ = false;
}

void StatefulElement::didChangeDependencies() {
  ComponentElement::didChangeDependencies();
  didChangeDependenciesPending_ = true;
}

void StatefulElement::performRebuild() {
  // Dependency changes only set the flag, so several of them before one rebuild give the state a
  // single call.
  if (didChangeDependenciesPending_) {
    didChangeDependenciesPending_ = false;
    state_->didChangeDependencies();
  }
  ComponentElement::performRebuild();
}

}  // namespace ui
