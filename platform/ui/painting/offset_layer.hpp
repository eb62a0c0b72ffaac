#pragma once
// The retained picture of a repaint boundary. A parent's picture refers to the layer, not to the
// picture in it, so the boundary can repaint without its parent, and the parent can move the
// layer (a scroll) without the boundary recording again.
#include <memory>

#include "platform/ui/painting/picture.hpp"

namespace ui {

class OffsetLayer {
 public:
  // The picture, recorded with the boundary painted at pictureOffset in its parent's coordinates.
  const std::shared_ptr<const Picture>& picture() const { return picture_; }
  Offset pictureOffset() const { return pictureOffset_; }
  void setPicture(std::shared_ptr<const Picture> picture, Offset pictureOffset) {
    picture_ = std::move(picture);
    pictureOffset_ = pictureOffset;
  }
  // Where the parent last placed the layer (a boundary repainting alone paints there).
  Offset offset() const { return offset_; }
  void setOffset(Offset offset) { offset_ = offset; }
  // How many times the layer's picture was recorded.
  std::size_t recordCount() const { return records_; }
  void noteRecorded() { ++records_; }

 private:
  std::shared_ptr<const Picture> picture_;
  Offset pictureOffset_;
  Offset offset_;
  std::size_t records_ = 0;
};

}  // namespace ui
