#include "host/nimbo_host/screen.hpp"

#include <algorithm>

#include "platform/ui/gestures/gesture_binding.hpp"
#include "platform/ui/rendering/render_box.hpp"
#include "platform/ui/scheduler/scheduler_binding.hpp"
#include "platform/ui/widgets/element.hpp"
#include "platform/ui/widgets/text.hpp"
#include "platform/ui/widgets/widgets_binding.hpp"

namespace host {
namespace {

void visit(ui::Element& element, const std::function<void(ui::Element&)>& f) {
  f(element);
  element.visitChildren([&](ui::Element& child) { visit(child, f); });
}

}  // namespace

std::vector<std::string> visibleTexts() {
  struct Placed {
    double y, x;
    std::string text;
  };
  std::vector<Placed> placed;
  ui::Element* root = ui::WidgetsBinding::instance().rootElement();
  if (!root) return {};
  visit(*root, [&](ui::Element& e) {
    const auto* text = dynamic_cast<const ui::Text*>(&e.widget());
    if (!text || !text->data) return;
    auto* box = dynamic_cast<ui::RenderBox*>(e.findRenderObject());
    if (!box || !box->hasSize()) return;
    const ui::Offset at = box->localToGlobal(ui::Offset(0, 0));
    placed.push_back({at.dy, at.dx, *text->data});
  });
  std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
  });
  std::vector<std::string> out;
  for (auto& p : placed) out.push_back(std::move(p.text));
  return out;
}

std::optional<ui::Offset> centreOfText(const std::string& wanted) {
  std::optional<ui::Offset> found;
  ui::Element* root = ui::WidgetsBinding::instance().rootElement();
  if (!root) return found;
  visit(*root, [&](ui::Element& e) {
    if (found) return;
    const auto* text = dynamic_cast<const ui::Text*>(&e.widget());
    if (!text || !text->data || *text->data != wanted) return;
    auto* box = dynamic_cast<ui::RenderBox*>(e.findRenderObject());
    if (!box || !box->hasSize()) return;
    found = box->localToGlobal(ui::Offset(box->size().width / 2, box->size().height / 2));
  });
  return found;
}

void tapAt(ui::Offset position) {
  auto& gestures = ui::WidgetsBinding::instance().gestureBinding();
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
