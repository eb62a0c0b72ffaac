#pragma once

// The few boxes of a HEIF file that the HEIC coder reads itself, before libheif decodes: which
// item is shown, its size and layout (a grid of tiles, as cameras write), the properties that
// turn it, and where the bytes lie that decide what libheif decodes. Not part of the library's
// interface.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/imagekit/image_format.hpp"
#include "platform/imagekit/image_orientation.hpp"

namespace imagekit::heif {

constexpr std::uint32_t fourcc(std::string_view text) {
  return (std::uint32_t(std::uint8_t(text[0])) << 24) |
         (std::uint32_t(std::uint8_t(text[1])) << 16) |
         (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
}

// A run of bytes of the file.
struct Span {
  std::size_t offset = 0;
  std::size_t size = 0;
};

// One reference box of the "iref" box.
struct Reference {
  std::uint32_t type = 0;
  std::uint32_t from = 0;
  std::vector<std::uint32_t> to;
  Span box;  // the whole reference box
};

// A grid item's layout.
struct Grid {
  std::uint32_t rows = 0;
  std::uint32_t columns = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool wideFields = false;  // 32-bit output sizes
  Span data;                // the grid's own bytes in the file
};

// What the coder needs of one image item.
struct ItemInfo {
  std::uint32_t id = 0;
  std::uint32_t type = 0;
  // Its "ispe" size; none when it has none.
  std::optional<std::pair<std::uint32_t, std::uint32_t>> size;
  // Its turn (from "irot" and "imir", in their order) and whether it is cropped ("clap").
  ImageOrientation orientation = ImageOrientation::up;
  bool cropped = false;
  // Of its coded data ("hvcC", for a grid the first tile's): 0 monochrome, 1 4:2:0, 2 4:2:2,
  // 3 4:4:4, and the bits of a luma sample. None without one.
  std::optional<int> chroma;
  int bitDepth = 8;
};

// An HEVC-coded image item: its decoder configuration ("hvcC", after the box header) and its
// coded data (length-prefixed NAL units).
struct CodedImage {
  Span config;
  Span data;
};

// The file's meta box, read.
class Meta {
 public:
  // None when the data holds no meta box this reader understands (libheif then decides).
  static std::optional<Meta> read(ByteView data);

  std::uint32_t primary() const { return primary_; }
  ItemInfo item(std::uint32_t id) const;
  // The grid's layout when the item is a grid whose bytes lie in one piece.
  std::optional<Grid> grid(std::uint32_t id) const;
  // The coded picture of an "hvc1" item whose data lies in one piece of the file.
  std::optional<CodedImage> coded(std::uint32_t id) const;
  // The item that holds the alpha plane of the image (an "auxl" reference to it whose "auxC"
  // names alpha); none without one.
  std::optional<std::uint32_t> alphaOf(std::uint32_t id) const;
  // Whether the image's colour is premultiplied by its alpha (a "prem" reference).
  bool premultiplied(std::uint32_t id) const;
  // The references of the "iref" box, and the box itself (16- or 32-bit ids).
  const std::vector<Reference>& references() const { return references_; }
  std::optional<Span> referenceBox() const { return referenceBox_; }
  bool wideReferenceIds() const { return wideReferenceIds_; }
  std::uint32_t referenceFlags() const { return referenceFlags_; }

 private:
  struct Location {
    std::uint32_t method = 0;  // 0: file offsets, 1: within "idat"
    std::uint64_t base = 0;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> extents;
  };
  struct Property {
    std::uint32_t type = 0;
    Span body;  // after the box header
  };
  std::optional<Span> bytesOf(std::uint32_t id) const;
  const Property* property(std::uint32_t id, std::uint32_t type) const;

  ByteView data_;
  std::uint32_t primary_ = 0;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> types_;  // item, type
  std::vector<std::pair<std::uint32_t, Location>> locations_;
  std::optional<Span> idat_;
  std::vector<Reference> references_;
  std::optional<Span> referenceBox_;
  bool wideReferenceIds_ = false;
  std::uint32_t referenceFlags_ = 0;
  std::vector<Property> properties_;
  std::vector<std::pair<std::uint32_t, std::vector<std::uint16_t>>> associations_;
};

// The bytes of the "iref" box rebuilt so that the grid refers to the given tiles only, padded
// with a "free" box to the box's old size, so that nothing after it moves; none when the old
// box is too small to take the padding.
std::optional<std::vector<std::uint8_t>> referencesWithTiles(
    const Meta& meta, std::uint32_t grid, const std::vector<std::uint32_t>& tiles);
// A grid's bytes describing a grid of one row of `columns` tiles, `height` pixels high.
std::vector<std::uint8_t> oneRowGrid(const Grid& grid, std::uint32_t height);

}  // namespace imagekit::heif
