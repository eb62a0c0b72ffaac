/*
 * Works out which part of an input size is shown and how large it is drawn. Both start as the full
 * sizes, and each mode then reduces one or both, comparing aspect ratios to find the limiting
 * dimension. An empty input or output gives two empty sizes, which also keeps the divisions away
 * from zero.
 */
#include "platform/ui/painting/box_fit.hpp"

#include <algorithm>

namespace ui {

FittedSizes applyBoxFit(BoxFit fit, Size in, Size out) {
  if (in.height <= 0 || in.width <= 0 || out.height <= 0 || out.width <= 0) return {{}, {}};
  Size src = in, dst = out;
  switch (fit) {
    case BoxFit::fill:
      break;
    case BoxFit::contain:
      dst = (out.width / out.height > in.width / in.height)
                ? Size{in.width * out.height / in.height, out.height}
                : Size{out.width, in.height * out.width / in.width};
      break;
    case BoxFit::cover:
      // Crops the source to the output's shape: 200 by 100 into 100 by 100 shows 100 by 100 of the
      // input.
      src = (out.width / out.height > in.width / in.height)
                ? Size{in.width, in.width * out.height / out.width}
                : Size{in.height * out.width / out.height, in.height};
      break;
    case BoxFit::fitWidth:
      if (out.width / out.height > in.width / in.height) {
        src = {in.width, in.width * out.height / out.width};
      } else {
        dst = {out.width, in.height * out.width / in.width};
      }
      break;
    case BoxFit::fitHeight:
      if (out.width / out.height > in.width / in.height) {
        dst = {in.width * out.height / in.height, out.height};
      } else {
        src = {in.height * out.width / out.height, in.height};
      }
      break;
    case BoxFit::none:
      src = {std::min(in.width, out.width), std::min(in.height, out.height)};
      dst = src;
      break;
    case BoxFit::scaleDown: {
      dst = (out.width / out.height > in.width / in.height)
                ? Size{in.width * out.height / in.height, out.height}
                : Size{out.width, in.height * out.width / in.width};
      // The scale is uniform, so height alone tells whether the input was enlarged: 50 by 50 into
      // 200 by 100 would become 100 by 100 and goes back to 50 by 50.
      if (dst.height > in.height) dst = in;
      break;
    }
  }
  return {src, dst};
}

}  // namespace ui
