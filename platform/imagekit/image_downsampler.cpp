#include "platform/imagekit/image_downsampler.hpp"

#include <algorithm>
#include <cmath>

#include "platform/runtime/errors.hpp"

namespace imagekit {
namespace {

struct Region {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

// What the box makes of a width x height source: the part of it shown and the output's size;
// none when the source stays as it is.
struct Plan {
  bool keep = false;
  Region region;
  int width = 1;
  int height = 1;
};

int atLeastOne(double value) { return std::max(1, static_cast<int>(std::lround(value))); }

Plan planFor(int sourceWidth, int sourceHeight, const PixelBox& box) {
  const double W = sourceWidth;
  const double H = sourceHeight;
  const double bw = std::max(box.width, 1);
  const double bh = std::max(box.height, 1);
  const Plan keep{true, {0, 0, W, H}, sourceWidth, sourceHeight};
  switch (box.fit) {
    case BoxFit::fit: {
      const double s = std::min(bw / W, bh / H);
      if (s >= 1) return keep;
      return {false, {0, 0, W, H}, atLeastOne(W * s), atLeastOne(H * s)};
    }
    case BoxFit::fill: {
      const double s = std::max(bw / W, bh / H);
      // The part of the source the box shows, centred.
      const double shownW = std::min(W, bw / s);
      const double shownH = std::min(H, bh / s);
      const Region region{(W - shownW) / 2, (H - shownH) / 2, shownW, shownH};
      const int outW = s >= 1 ? atLeastOne(shownW) : static_cast<int>(bw);
      const int outH = s >= 1 ? atLeastOne(shownH) : static_cast<int>(bh);
      if (outW == sourceWidth && outH == sourceHeight) return keep;
      return {false, region, outW, outH};
    }
    case BoxFit::stretch: {
      const int outW = std::min(sourceWidth, static_cast<int>(bw));
      const int outH = std::min(sourceHeight, static_cast<int>(bh));
      if (outW == sourceWidth && outH == sourceHeight) return keep;
      return {false, {0, 0, W, H}, outW, outH};
    }
  }
  return keep;
}

// The source pixels [first, last) that output pixel `index` of `count` averages along one side:
// those whose cells start inside its part of the region (at least one).
std::vector<std::pair<int, int>> spans(double start, double length, int count, int limit) {
  std::vector<std::pair<int, int>> out(static_cast<std::size_t>(count));
  const double step = length / count;
  for (int i = 0; i < count; ++i) {
    int first = static_cast<int>(std::floor(start + step * i));
    int last = static_cast<int>(std::floor(start + step * (i + 1)));
    first = std::clamp(first, 0, limit - 1);
    last = std::clamp(last, first + 1, limit);
    out[static_cast<std::size_t>(i)] = {first, last};
  }
  return out;
}

// Whether the stored x and y axes run against the upright picture's axes they show as.
std::pair<bool, bool> mirrors(ImageOrientation orientation) {
  switch (orientation) {
    case ImageOrientation::up:
    case ImageOrientation::leftMirrored:
      return {false, false};
    case ImageOrientation::upMirrored:
      return {true, false};
    case ImageOrientation::down:
    case ImageOrientation::rightMirrored:
      return {true, true};
    case ImageOrientation::downMirrored:
    case ImageOrientation::right:
      return {false, true};
    case ImageOrientation::left:
      return {true, false};
  }
  return {false, false};
}

// Spans of the upright picture along one axis, as spans of the stored one: a mirrored axis
// counts from the other end.
std::vector<std::pair<int, int>> storedSpans(std::vector<std::pair<int, int>> upright,
                                             bool mirrored, int limit) {
  if (!mirrored) return upright;
  std::vector<std::pair<int, int>> out(upright.size());
  for (std::size_t i = 0; i < upright.size(); ++i) {
    const auto [first, last] = upright[upright.size() - 1 - i];
    out[i] = {limit - last, limit - first};
  }
  return out;
}

}  // namespace

std::uint32_t decodeSizeHintFor(const PixelBox& box) {
  const auto longer = static_cast<std::uint32_t>(std::max({box.width, box.height, 1}));
  return box.fit == BoxFit::fit ? longer : 2 * longer;
}

RowDownsampler::RowDownsampler(int sourceWidth, int sourceHeight, const PixelBox& box,
                               ImageOrientation orientation, Output output)
    : sourceWidth_(sourceWidth),
      sourceHeight_(sourceHeight),
      orientation_(orientation),
      turns_(swapsSides(orientation)),
      output_(std::move(output)),
      out_(1, 1) {
  if (sourceWidth < 1 || sourceHeight < 1) {
    throw runtime::ArgumentError("a picture to downsample has a side below 1");
  }
  // The box applies to the upright picture; its plan is taken back to the stored axes.
  const int uprightWidth = turns_ ? sourceHeight : sourceWidth;
  const int uprightHeight = turns_ ? sourceWidth : sourceHeight;
  const Plan plan = planFor(uprightWidth, uprightHeight, box);
  keep_ = plan.keep;
  storedWidth_ = turns_ ? plan.height : plan.width;
  storedHeight_ = turns_ ? plan.width : plan.height;
  if (!output_) {
    out_ = Bitmap(storedWidth_, storedHeight_);
  } else {
    row_.assign(static_cast<std::size_t>(storedWidth_) * 4, 0);
  }
  if (keep_) return;
  auto across = spans(plan.region.x, plan.region.width, plan.width, uprightWidth);
  auto down = spans(plan.region.y, plan.region.height, plan.height, uprightHeight);
  const auto [mirrorX, mirrorY] = mirrors(orientation);
  columns_ = storedSpans(turns_ ? std::move(down) : std::move(across), mirrorX, sourceWidth);
  rows_ = storedSpans(turns_ ? std::move(across) : std::move(down), mirrorY, sourceHeight);
}

std::pair<int, int> RowDownsampler::resultSize(int sourceWidth, int sourceHeight,
                                               const PixelBox& box, ImageOrientation orientation) {
  const bool turns = swapsSides(orientation);
  const Plan plan = planFor(std::max(1, turns ? sourceHeight : sourceWidth),
                            std::max(1, turns ? sourceWidth : sourceHeight), box);
  return {plan.width, plan.height};
}

std::uint64_t RowDownsampler::memoryFor(int sourceWidth, int sourceHeight, const PixelBox& box,
                                        ImageOrientation orientation, bool toOutput) {
  if (sourceWidth < 1 || sourceHeight < 1) return 0;
  const bool turns = swapsSides(orientation);
  const Plan plan =
      planFor(turns ? sourceHeight : sourceWidth, turns ? sourceWidth : sourceHeight, box);
  const std::uint64_t width = static_cast<std::uint64_t>(plan.width);
  const std::uint64_t height = static_cast<std::uint64_t>(plan.height);
  std::uint64_t bytes = (width + height) * 16;  // spans, and the row to hand over
  if (!toOutput) bytes += width * height * 4 * (orientation == ImageOrientation::up ? 1 : 2);
  // Output rows whose source rows overlap are open together: two at most, but for a source
  // shorter than the box along the rows.
  if (!plan.keep) bytes += std::max(width, height) * 4 * 8 * 2;
  return bytes;
}

std::span<std::uint8_t> RowDownsampler::outputRow(int y) {
  if (output_) return row_;
  return out_.row(y);
}

void RowDownsampler::addRow(std::span<const std::uint8_t> row) {
  const int y = nextRow_;
  if (y >= sourceHeight_) return;
  ++nextRow_;
  if (row.size() < static_cast<std::size_t>(sourceWidth_) * 4) {
    throw runtime::ArgumentError("a source row is shorter than the picture's width");
  }
  if (keep_) {
    const std::size_t bytes = static_cast<std::size_t>(sourceWidth_) * 4;
    if (output_) {
      output_(row.first(bytes));
      ++emitted_;
    } else {
      std::copy_n(row.begin(), bytes, out_.row(y).begin());
    }
    return;
  }
  // Output rows whose source rows begin here open; each open row that covers y takes it.
  while (nextOut_ < storedHeight_ && rows_[static_cast<std::size_t>(nextOut_)].first <= y) {
    open_.push_back(
        {nextOut_, std::vector<std::uint64_t>(static_cast<std::size_t>(storedWidth_) * 4, 0)});
    ++nextOut_;
  }
  for (auto& open : open_) {
    const auto [first, last] = rows_[static_cast<std::size_t>(open.outY)];
    if (y < first || y >= last) continue;
    ++open.rows;
    for (std::size_t ox = 0; ox < columns_.size(); ++ox) {
      std::uint64_t* sum = &open.sums[ox * 4];
      for (int x = columns_[ox].first; x < columns_[ox].second; ++x) {
        const auto* p = &row[static_cast<std::size_t>(x) * 4];
        sum[0] += std::uint64_t{p[0]} * p[3];
        sum[1] += std::uint64_t{p[1]} * p[3];
        sum[2] += std::uint64_t{p[2]} * p[3];
        sum[3] += p[3];
      }
    }
  }
  // Output rows whose last source row this was are done.
  while (!open_.empty() && rows_[static_cast<std::size_t>(open_.front().outY)].second <= y + 1) {
    emit(open_.front());
    open_.pop_front();
  }
}

void RowDownsampler::emit(Open& open) {
  auto outRow = outputRow(open.outY);
  if (output_) std::fill(outRow.begin(), outRow.end(), 0);
  for (std::size_t ox = 0; ox < columns_.size(); ++ox) {
    const std::uint64_t* sum = &open.sums[ox * 4];
    const std::uint64_t count = std::max<std::uint64_t>(
        1, open.rows * static_cast<std::uint64_t>(columns_[ox].second - columns_[ox].first));
    const std::uint64_t a = sum[3];
    auto* q = &outRow[ox * 4];
    if (a > 0) {
      q[0] = static_cast<std::uint8_t>((sum[0] + a / 2) / a);
      q[1] = static_cast<std::uint8_t>((sum[1] + a / 2) / a);
      q[2] = static_cast<std::uint8_t>((sum[2] + a / 2) / a);
    }
    q[3] = static_cast<std::uint8_t>((a + count / 2) / count);
  }
  if (output_) {
    output_(outRow);
    ++emitted_;
  }
}

Bitmap RowDownsampler::finish() && {
  // Rows never given add nothing: what the open rows hold so far is what they show.
  for (auto& open : open_) emit(open);
  open_.clear();
  if (output_) {
    // The rows nothing reached, transparent, so the output gets its whole picture.
    std::fill(row_.begin(), row_.end(), 0);
    while (emitted_ < storedHeight_) {
      output_(row_);
      ++emitted_;
    }
    return std::move(out_);
  }
  if (orientation_ == ImageOrientation::up) return std::move(out_);
  return applyOrientation(out_, orientation_);
}

Bitmap downsampledToBox(Bitmap source, const PixelBox& box) {
  RowDownsampler rows(source.width(), source.height(), box);
  if (rows.keepsSource()) return source;
  for (int y = 0; y < source.height(); ++y) rows.addRow(source.row(y));
  return std::move(rows).finish();
}

}  // namespace imagekit
