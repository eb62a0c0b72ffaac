/*
 * Turns a label into a point on the drawn widget and delivers a tap there through the gesture
 * binding. The search walks the element tree under the shared WidgetsBinding, so the widget must
 * be attached and laid out first. drawWidgetEntry looks up each label just before tapping and runs
 * frames afterwards, so the next lookup sees the layout the last tap left.
 */
#include "host/selka_widget/widget_taps.hpp"

#include <functional>

#include "platform/ui/gestures/gesture_binding.hpp"
#include "platform/ui/rendering/render_box.hpp"
#include "platform/ui/scheduler/scheduler_binding.hpp"
#include "platform/ui/widgets/element.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/text.hpp"
#include "platform/ui/widgets/widgets_binding.hpp"

namespace host {
namespace {

// Calls f on a parent before its children; this order decides which match counts as first.
void visit(ui::Element& element, const std::function<void(ui::Element&)>& f) {
  f(element);
  element.visitChildren([&](ui::Element& child) { visit(child, f); });
}

std::optional<ui::Offset> centreOfFirst(const std::function<bool(const ui::Widget&)>& matches) {
  std::optional<ui::Offset> found;
  ui::Element* root = ui::WidgetsBinding::instance().rootElement();
  if (!root) return found;
  visit(*root, [&](ui::Element& e) {
    // The walk can't stop early, so later elements are skipped here and the first hit stands.
    if (found || !matches(e.widget())) return;
    auto* box = dynamic_cast<ui::RenderBox*>(e.findRenderObject());
    // A match without a laid-out box has no centre, so the search goes on to later matches.
    if (!box || !box->hasSize()) return;
    found = box->localToGlobal(ui::Offset(box->size().width / 2, box->size().height / 2));
  });
  return found;
}

}  // namespace

std::optional<ui::Offset> tapTarget(const std::string& text, const viewkit::AssetCatalog* assets) {
  if (auto at = centreOfFirst([&](const ui::Widget& w) {
        const auto* t = dynamic_cast<const ui::Text*>(&w);
        return t && t->data && *t->data == text;
      })) {
    return at;
  }
  const viewkit::AssetImage* image = assets ? assets->image(text) : nullptr;
  if (!image) return std::nullopt;
  const auto bitmap = image->bitmap;
  return centreOfFirst([&](const ui::Widget& w) {
    const auto* raw = dynamic_cast<const ui::RawImage*>(&w);
    return raw && raw->image == bitmap;
  });
}

void tapWidgetAt(ui::Offset position) {
  auto& gestures = ui::WidgetsBinding::instance().gestureBinding();
  // Down and up of one tap share a number, and the next tap gets a new one.
  static int pointer = 0;
  ++pointer;
  for (auto kind : {ui::PointerEventKind::down, ui::PointerEventKind::up}) {
    ui::PointerEvent e;
    e.kind = kind;
    e.pointer = pointer;
    e.position = position;
    e.timeStamp = ui::SchedulerBinding::instance().timeStampNow();
    e.down = kind == ui::PointerEventKind::down;
    gestures.handlePointerEvent(e);
  }
}

}  // namespace host
