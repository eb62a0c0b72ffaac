/*
 * Default behaviour of a history entry, whose hooks the navigator drives. Overlay entries are made
 * in install and removed in dispose, and a pop hands its result to whoever awaits popped().
 */
#include "platform/ui/navigation/route.hpp"

#include <fmt/format.h>

#include "platform/ui/navigation/navigator.hpp"

namespace ui {

namespace {
// Only a std::string is shown by value; other types, a char pointer included, appear as their type
// name in angle brackets.
std::string argumentsText(const std::any& a) {
  if (!a.has_value()) return "null";
  if (auto* s = std::any_cast<std::string>(&a)) return "\"" + *s + "\"";
  return std::string("<") + a.type().name() + ">";
}
}  // namespace

std::string RouteSettings::toString() const {
  return fmt::format("RouteSettings({}, {})", name ? "\"" + *name + "\"" : std::string("null"),
                     argumentsText(arguments));
}

Route::~Route() = default;

void Route::install() { overlayEntries_ = createOverlayEntries(); }

// There is no entrance animation here, so the future is already complete.
runtime::Future<void> Route::didPush() { return runtime::Future<void>::value(); }

void Route::didAdd() {}

void Route::didReplace(Route*) {}

RoutePopDisposition Route::willPop() {
  return isFirst() ? RoutePopDisposition::bubble : RoutePopDisposition::pop;
}

bool Route::didPop(const std::any& result) {
  didComplete(result);
  return true;
}

void Route::didComplete(const std::any& result) {
  // The first result wins; later calls are ignored, so completing twice does no harm.
  if (!popCompleter_.isCompleted()) popCompleter_.complete(result);
}

void Route::didPopNext(Route*) {}
void Route::didChangeNext(Route*) {}
void Route::didChangePrevious(Route*) {}

void Route::dispose() {
  for (auto& e : overlayEntries_) e->remove();
  overlayEntries_.clear();
  // From here on isCurrent, isFirst and isActive all answer false.
  navigator_ = nullptr;
}

bool Route::isCurrent() const { return navigator_ && navigator_->isCurrent(*this); }
bool Route::isFirst() const { return navigator_ && navigator_->isFirst(*this); }
bool Route::isActive() const { return navigator_ && navigator_->isActive(*this); }

std::string Route::describe(const std::string& typeName) const {
  return typeName + "(" + settings_.toString() + ")";
}

std::string Route::toString() const { return describe("Route"); }

}  // namespace ui
