/*
 * Draws the month's title over rows of square day cells sized to the space the widget gets. body()
 * takes one instant and one calendar, derives the title and the day rows from them, and measures
 * the title's height. Inside the GeometryReader, where the size is known, HitmapCellMetrics turns
 * the width and the height left under the title into a cell side and a gap. ItemView then draws
 * each cell by its type.
 */
#include "NMBSelkaWidgetExtension/hitmap/subject_hitmap_accessory_rectangular_view.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/runtime/event_loop.hpp"
#include "platform/ui/text/inline_span.hpp"
#include "platform/ui/text/text_painter.hpp"
#include "platform/viewkit/color.hpp"
#include "platform/viewkit/geometry_reader.hpp"
#include "platform/viewkit/shapes.hpp"
#include "platform/viewkit/stacks.hpp"
#include "platform/viewkit/text.hpp"

namespace selka {
namespace {

using viewkit::AnyView;

constexpr double kCellCorner = 3;
constexpr double kTitleFontSize = 13;
// Between the title and the rows, and between rows.
constexpr double kPartSpacing = 3;
// How strongly the lock screen shows secondary text and the accessory background.
constexpr double kSecondaryOpacity = 0.6;
constexpr double kAccessoryBackgroundOpacity = 0.22;

// One day cell, by its type.
struct ItemView : viewkit::View<ItemView> {
  SubjectHitmapData::Type type;

  explicit ItemView(SubjectHitmapData::Type t) : type(t) {}

  // Marked days are filled solid and unmarked ones faintly. Today gets an outline instead, with a
  // smaller solid square inside it once it has marks.
  AnyView body(const viewkit::EnvironmentValues& environment) const {
    using Type = SubjectHitmapData::Type;
    const ui::Color primary = environment.primaryColor();
    const auto outline = viewkit::RoundedRectangle(kCellCorner).stroke(primary, 1);
    switch (type) {
      case Type::marked:
        return viewkit::RoundedRectangle(kCellCorner).fill(primary);
      case Type::markedToday:
        return viewkit::ZStack(
            viewkit::ViewList{outline, viewkit::RoundedRectangle(1).fill(primary).padding(3)});
      case Type::unmarked:
        return viewkit::RoundedRectangle(kCellCorner)
            .fill(primary.withOpacity(kAccessoryBackgroundOpacity));
      // Leaves the switch for the bare outline, which also serves as the return for a value
      // outside the enum.
      case Type::unmarkedToday:
        break;
    }
    return outline;
  }
};

// The height of the title's one line in the font it is drawn in.
double titleLineHeight(const std::string& title, const viewkit::EnvironmentValues& environment) {
  // Works on a copy so that only the font changes and the rest of the environment's text settings
  // still count in the measure. The size must stay the one body() gives the title, or the height
  // left for cells is wrong.
  viewkit::EnvironmentValues titled = environment;
  titled.font = viewkit::Font::system(kTitleFontSize);
  ui::TextPainter painter(std::make_shared<ui::TextSpan>(
      ui::TextSpan::Args{.text = title, .style = viewkit::textStyleFor(titled)}));
  painter.setMaxLines(1);
  // The line limit has to be set before layout, and the height can be read only after it.
  painter.layout();
  return painter.height();
}

}  // namespace

HitmapCellMetrics HitmapCellMetrics::forWidth(double width, std::size_t columns) {
  const double c = static_cast<double>(columns);
  // For 11 columns this is 110 + 30 = 140 units. A width of 160 then gives a unit of about 1.14, a
  // side of 11 and a gap of about 3.43, so the row takes about 155 points.
  const double units = 10 * c + 3 * (c - 1);
  // Zero columns make the units -3, so an empty row gets zero metrics here instead of a negative
  // size.
  if (!(units > 0) || !std::isfinite(width) || width <= 0) return {};
  const double unit = width / units;
  return {.side = std::floor(10 * unit), .gap = 3 * unit};
}

HitmapCellMetrics HitmapCellMetrics::forSpace(double width, std::size_t columns, double height,
                                              std::size_t rows) {
  HitmapCellMetrics metrics = forWidth(width, columns);
  // With no rows to fit, or a height without a finite bound, the width alone decides.
  if (rows == 0 || !std::isfinite(height)) return metrics;
  // A title taller than the widget leaves a negative height, which counts as 0 and gives cells of
  // side 0. One cell across 160 points would have side 160; with 40 points for its row it is cut
  // to 40, with a gap of 12.
  const double cap = std::floor(std::max(height, 0.0) / static_cast<double>(rows));
  if (metrics.side > cap) metrics = {.side = cap, .gap = 0.3 * cap};
  return metrics;
}

std::string SubjectHitmapAccessoryRectangularView::monthTitle(std::optional<int> month) {
  if (!month) return "书影音记录";
  return std::to_string(*month) + "月㆐书影音记录";
}

std::string SubjectHitmapAccessoryRectangularView::monthTitle() const {
  return monthTitle(static_cast<int>(
      foundation::Calendar::current().components(runtime::EventLoop::current().now()).month));
}

AnyView SubjectHitmapAccessoryRectangularView::body(
    const viewkit::EnvironmentValues& environment) const {
  // The title and today's cell both come from this one instant, so they cannot disagree when the
  // month turns during a drawing.
  const auto now = environment.now.value_or(runtime::EventLoop::current().now());
  const auto calendar = foundation::Calendar::current();
  // A payload without "data" gives no rows at all, and the title stands alone.
  const auto rows = result->dayRows(now, calendar).value_or(SubjectHitmapResult::DayRows{});
  const std::string title = monthTitle(static_cast<int>(calendar.components(now).month));
  const ui::Color secondary = environment.primaryColor().withOpacity(kSecondaryOpacity);
  const double titleHeight = titleLineHeight(title, environment);

  // Everything is captured by value, so the closure does not depend on body()'s locals still
  // existing when it runs.
  return viewkit::GeometryReader([rows, title, secondary,
                                  titleHeight](const viewkit::GeometryProxy& proxy) {
    const double width = proxy.size.width;
    const double height = proxy.size.height;
    // The first row is the fullest, so its length sets the side for the others and a short last
    // row keeps the same cell size.
    const std::size_t columns = rows.empty() ? 3 : rows.front().size();
    // Under the title: a gap before each row (empty rows too), then the rows that hold cells.
    const double underTitle =
        height - titleHeight - kPartSpacing * static_cast<double>(rows.size());
    const auto filled = static_cast<std::size_t>(
        std::count_if(rows.begin(), rows.end(), [](const auto& row) { return !row.empty(); }));
    const auto metrics = HitmapCellMetrics::forSpace(width, columns, underTitle, filled);
    viewkit::ViewList parts{viewkit::Text(title)
                                .font(viewkit::Font::system(kTitleFontSize))
                                .foregroundColor(secondary)
                                .lineLimit(1)};
    for (const auto& row : rows) {
      viewkit::ViewList cells;
      for (const auto& cell : row) {
        cells.push_back(ItemView(cell.type).frame({.width = metrics.side, .height = metrics.side}));
      }
      // An empty row still adds a stack, and with it a gap, which is why underTitle subtracts one
      // gap for each row.
      parts.push_back(viewkit::HStack(viewkit::VerticalAlignment::center, metrics.gap, cells));
    }
    return viewkit::ViewList{
        viewkit::VStack(viewkit::HorizontalAlignment::leading, kPartSpacing, parts)
            .frame({.width = width, .height = height})};
  });
}

}  // namespace selka
