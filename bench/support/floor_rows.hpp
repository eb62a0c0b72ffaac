// The floor beside a frame benchmark's figures: after each frame, the rows it brought onto the
// screen (rows not on it the frame before, or shown with other texts, colours or pictures) are
// read off the render tree as plain descriptions (not timed) and drawn by the bare Pango + cairo
// painter (timed, in the thread's CPU time), in the same run as the frames. A frame that brings
// nothing in has a floor of nothing. Prints "floor_median_ms", "floor_p90_ms", "floor_p99_ms",
// "floor_worst_ms" and "floor_rows_per_frame" beside the frames' own "cpu_*" figures.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "bench/support/bare_row_painter.hpp"
#include "bench/support/screen_rows.hpp"

namespace bench {

// The q-quantile of a set of seconds, in milliseconds.
inline double quantileMs(std::vector<double> seconds, double q) {
  if (seconds.empty()) return 0;
  std::sort(seconds.begin(), seconds.end());
  return seconds[static_cast<std::size_t>(q * static_cast<double>(seconds.size() - 1))] * 1e3;
}

class FloorRows {
 public:
  // A screen of the view's width, `height` tall (the view's height when 0), showing the view's
  // logical line `top` at its top.
  explicit FloorRows(ui::RenderView& view, double height = 0, double top = 0,
                     RowsOf rowsOf = listRows)
      : rows_(view, height, top, std::move(rowsOf)),
        painter_(rows_.width(), rows_.height(), view.configuration().devicePixelRatio) {}

  // Call after each frame, measured or not.
  void afterFrame() {
    std::vector<BareRow> rows;
    std::map<const ui::RenderBox*, std::string> shown;
    rows_.visitShown([&](const ui::RenderBox* box, BareRow& row, std::string& signature) {
      auto before = previous_.find(box);
      if (before == previous_.end() || before->second != signature) rows.push_back(std::move(row));
      shown.emplace(box, std::move(signature));
    });
    previous_ = std::move(shown);
    rowCount_ += rows.size();
    seconds_.push_back(painter_.draw(rows));
  }

  // Forgets the figures so far (the rows on screen stay known).
  void reset() {
    seconds_.clear();
    rowCount_ = 0;
  }

  void report(benchmark::State& state) const {
    state.counters["floor_median_ms"] = quantileMs(seconds_, 0.5);
    state.counters["floor_p90_ms"] = quantileMs(seconds_, 0.9);
    state.counters["floor_p99_ms"] = quantileMs(seconds_, 0.99);
    state.counters["floor_worst_ms"] = quantileMs(seconds_, 1.0);
    state.counters["floor_rows_per_frame"] =
        seconds_.empty() ? 0.0
                         : static_cast<double>(rowCount_) / static_cast<double>(seconds_.size());
  }

 private:
  ScreenRows rows_;
  BareRowPainter painter_;
  std::map<const ui::RenderBox*, std::string> previous_;
  std::vector<double> seconds_;
  std::size_t rowCount_ = 0;
};

}  // namespace bench
