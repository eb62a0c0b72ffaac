#pragma once

#include <memory>
#include <optional>
#include <string>

#include "NMBSelkaWidgetExtension/hitmap/subject_hitmap_result.hpp"
#include "platform/foundation/calendar.hpp"
#include "platform/viewkit/view.hpp"

namespace selka {

// The hitmap on the lock screen: "<month>月㆐书影音记录" and under it the month's days as rows
// of small squares, filled for marked days and outlined for today. Title and rows come from the
// clock and the calendar at every drawing.
struct SubjectHitmapAccessoryRectangularView
    : viewkit::View<SubjectHitmapAccessoryRectangularView> {
  // Shared by every copy of the view: views are values that are copied at every build. Never
  // null.
  std::shared_ptr<const SubjectHitmapResult> result;

  explicit SubjectHitmapAccessoryRectangularView(std::shared_ptr<const SubjectHitmapResult> r)
      : result(std::move(r)) {}

  // The title line for the current month.
  std::string monthTitle() const;
  static std::string monthTitle(std::optional<int> month);

  viewkit::AnyView body(const viewkit::EnvironmentValues& environment) const;
};

// Cell layout for a row of `columns` cells across `width` points: ten units per cell and three
// per gap; the cell side is rounded down to whole points, the gap keeps its fraction.
struct HitmapCellMetrics {
  double side = 0;
  double gap = 0;
  static HitmapCellMetrics forWidth(double width, std::size_t columns);
  // The same, with the side also capped so that `rows` rows of cells fit `height` points (one or
  // two days would otherwise draw cells taller than the widget); a capped side keeps the
  // three-to-ten proportion of gap to side.
  static HitmapCellMetrics forSpace(double width, std::size_t columns, double height,
                                    std::size_t rows);
};

}  // namespace selka
