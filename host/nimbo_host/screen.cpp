#include "host/nimbo_host/screen.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <set>
#include <string_view>

#include "host/nimbo_host/targets.hpp"
#include "platform/ui/gestures/gesture_binding.hpp"
#include "platform/ui/navigation/modal_route.hpp"
#include "platform/ui/rendering/render_box.hpp"
#include "platform/ui/rendering/render_view.hpp"
#include "platform/ui/scheduler/scheduler_binding.hpp"
#include "platform/ui/scrolling/scrollable.hpp"
#include "platform/ui/text_input/text_input.hpp"
#include "platform/ui/widgets/element.hpp"
#include "platform/ui/widgets/stateful_element.hpp"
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
  for (auto& line : richTextAndFieldLines()) placed.push_back({line.at.dy, line.at.dx, line.text});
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

namespace {

std::optional<double> finiteNumber(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::string numberText(double value) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

}  // namespace

std::optional<ui::Offset> parsePoint(const std::string& text) {
  const auto comma = text.find(',');
  if (comma == std::string::npos) return std::nullopt;
  const auto x = finiteNumber(std::string_view(text).substr(0, comma));
  const auto y = finiteNumber(std::string_view(text).substr(comma + 1));
  if (!x || !y) return std::nullopt;
  return ui::Offset(*x, *y);
}

std::string pointText(ui::Offset point) {
  return "(" + numberText(point.dx) + ", " + numberText(point.dy) + ")";
}

bool typeIntoFocusedField(const std::string& text) {
  return ui::TextInput::instance().enterText(text);
}

namespace {

struct Match {
  ui::Element* element;
  ui::RenderBox* box;
  ui::Rect rect;  // in the box's coordinates
  ui::Offset at;  // the rect's top-left in the view
};

bool onCurrentPage(ui::Element& element) {
  // Pages under the top one stay built; only the top one takes taps.
  const ui::ModalRoute* route = ui::ModalRoute::of(element);
  return !route || route->isCurrent();
}

// The laid-out things named `wanted` (texts, spans, icons) on the current page, in reading order.
std::vector<Match> matchesOf(const std::string& wanted) {
  std::vector<Match> found;
  for (const NamedTarget& t : targetsNamed(wanted)) {
    if (!onCurrentPage(*t.element)) continue;
    found.push_back({t.element, t.box, t.rect, t.box->localToGlobal(t.rect.topLeft())});
  }
  std::stable_sort(found.begin(), found.end(), [](const Match& a, const Match& b) {
    return a.at.dy != b.at.dy ? a.at.dy < b.at.dy : a.at.dx < b.at.dx;
  });
  return found;
}

// Scrolls every list of the current page forward by most of its height; false when none moved.
bool scrollForward() {
  std::set<ui::ScrollPosition*> positions;
  ui::Element* root = ui::WidgetsBinding::instance().rootElement();
  if (!root) return false;
  visit(*root, [&](ui::Element& e) {
    auto* stateful = dynamic_cast<ui::StatefulElement*>(&e);
    if (!stateful) return;
    auto* scrollable = dynamic_cast<ui::ScrollableState*>(&stateful->state());
    if (scrollable && onCurrentPage(e)) positions.insert(&scrollable->position());
  });
  bool moved = false;
  for (ui::ScrollPosition* p : positions) {
    if (!p->hasContentDimensions() || !p->hasViewportDimension()) continue;
    const double to = std::min(p->maxScrollExtent(), p->pixels() + p->viewportDimension() * 0.8);
    if (to > p->pixels()) {
      p->jumpTo(to);
      moved = true;
    }
  }
  return moved;
}

// Whether the match's element is still in the tree with the same laid-out box. The tree is
// walked instead of asking the element, which a row built anew may have freed.
bool stillShows(const Match& match) {
  bool shows = false;
  ui::Element* root = ui::WidgetsBinding::instance().rootElement();
  if (!root) return false;
  visit(*root, [&](ui::Element& e) {
    if (&e == match.element && e.findRenderObject() == match.box && match.box->hasSize()) {
      shows = true;
    }
  });
  return shows;
}

bool hitReaches(ui::Element& element, ui::Offset position) {
  ui::RenderObject* target = element.findRenderObject();
  ui::HitTestResult result;
  ui::WidgetsBinding::instance().renderView().hitTest(result, position);
  for (const auto& entry : result.path()) {
    if (target && entry.target == target) return true;
  }
  return false;
}

}  // namespace

std::vector<TextTarget> TextTarget::readings(const std::string& query) {
  std::vector<TextTarget> out{{query, 1}};
  const auto open = query.rfind('[');
  if (open == std::string::npos || open == 0 || query.back() != ']') return out;
  const std::string digits = query.substr(open + 1, query.size() - open - 2);
  if (digits.empty() || digits.size() > 4 ||
      !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); })) {
    return out;
  }
  const std::size_t nth = std::stoul(digits);
  if (nth >= 1) out.push_back({query.substr(0, open), nth});
  return out;
}

FoundText bringIntoView(const std::string& query, const std::function<void()>& pump) {
  const auto readings = TextTarget::readings(query);
  // A lazy list may build the row anew while it scrolls it into view: the text is then looked
  // up again where it now is, a few times before giving up.
  std::size_t rebuilt = 0;
  constexpr std::size_t kMostRebuilds = 3;
  // The text as written first, then "[N]" as the N-th match.
  for (std::size_t attempt = 0; attempt < 200; ++attempt) {
    bool lookAgain = false;
    for (const auto& reading : readings) {
      const auto matches = matchesOf(reading.text);
      if (matches.size() < reading.nth) continue;
      const Match match = matches[reading.nth - 1];
      ui::Element& element = *match.element;
      ui::Scrollable::ensureVisible(element, 0.5).ignore();
      pump();
      // The element is not touched again until it is known to be mounted with its box.
      if (!stillShows(match)) {
        if (++rebuilt > kMostRebuilds) return {std::nullopt, "\"" + query + "\" went away"};
        lookAgain = true;
        break;
      }
      auto* box = match.box;
      // The span's part of a rich text, or the whole box of a text or an icon.
      const ui::Offset centre = box->localToGlobal(match.rect.center());
      // A row that lets its parent take the taps (a check list selecting) does not take the hit
      // itself; what matters is that the point is on the screen.
      const ui::Size view = ui::WidgetsBinding::instance().renderView().size();
      if (!hitReaches(element, centre) && !(centre.dx >= 0 && centre.dy >= 0 &&
                                            centre.dx < view.width && centre.dy < view.height)) {
        return {std::nullopt, "\"" + query + "\" is off the screen"};
      }
      return {centre, {}};
    }
    if (lookAgain) continue;
    if (!scrollForward()) break;
    pump();
  }
  return {std::nullopt, "no text \"" + query + "\" on the screen"};
}

}  // namespace host
