/*
 * Parses the box structure of a HEIF file into lookup tables and writes two replacement byte runs
 * that narrow a grid to fewer tiles. Meta::read walks the children of the "meta" box once and
 * stores ids, types, locations, references and properties as found; nothing is joined there, so
 * the boxes may come in any order. The lookups then join those tables by item id and read the file
 * bytes again through the same data view, which must therefore outlive the Meta. Positions are
 * absolute offsets into that view. referencesWithTiles and oneRowGrid work from what was read and
 * return new bytes, leaving the file data untouched.
 */
#include "platform/imagekit/heif_boxes.hpp"

#include <algorithm>
#include <limits>
#include <string_view>

#include "platform/imagekit/bitmap.hpp"

namespace imagekit::heif {
namespace {

// Big-endian fields of a bounded run of bytes; reading past the end marks the reader bad and
// gives zeros.
class Fields {
 public:
  // The end is clamped to the data, so a box that claims more than the file holds cannot lead a
  // read outside it. The start is not clamped, which is why the readers test at_ > end_ before
  // they subtract.
  Fields(ByteView data, std::size_t from, std::size_t to)
      : data_(data), at_(from), end_(std::min(to, data.size())) {}
  bool ok() const { return ok_; }
  std::size_t at() const { return at_; }
  std::size_t left() const { return ok_ && at_ < end_ ? end_ - at_ : 0; }
  std::uint64_t number(std::size_t bytes) {
    // The bad state sticks: after one short read every later one gives 0, so callers can read
    // several fields in a row and test ok() once before using them. A width of 0 gives 0 without
    // moving, which the optional fields of "iloc" rely on; a width above 8 would not fit the
    // result and fails.
    if (!ok_ || bytes > 8 || at_ > end_ || end_ - at_ < bytes) {
      ok_ = false;
      return 0;
    }
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i) value = (value << 8) | data_[at_ + i];
    at_ += bytes;
    return value;
  }
  std::uint8_t u8() { return static_cast<std::uint8_t>(number(1)); }
  std::uint16_t u16() { return static_cast<std::uint16_t>(number(2)); }
  std::uint32_t u32() { return static_cast<std::uint32_t>(number(4)); }
  void skip(std::size_t bytes) {
    if (!ok_ || at_ > end_ || end_ - at_ < bytes) {
      ok_ = false;
      return;
    }
    at_ += bytes;
  }

 private:
  ByteView data_;
  std::size_t at_;
  std::size_t end_;
  bool ok_ = true;
};

// Offsets are absolute in the data. The body starts 8 bytes after the box does, or 16 when the box
// uses the 64-bit size.
struct Box {
  std::uint32_t type = 0;
  Span whole;
  std::size_t body = 0;  // after the size and type (not the version of a full box)
};

// The boxes one after another in [from, to). Stops at the first that does not fit.
std::vector<Box> boxesIn(ByteView data, std::size_t from, std::size_t to) {
  constexpr std::size_t kMaxBoxes = 1 << 16;
  std::vector<Box> out;
  to = std::min(to, data.size());
  while (from + 8 <= to && out.size() < kMaxBoxes) {
    Fields fields(data, from, to);
    std::uint64_t size = fields.u32();
    const std::uint32_t type = fields.u32();
    // A size of 1 means the real size follows the type as 64 bits; a size of 0 means the box runs
    // to the end of the enclosing range.
    if (size == 1) size = fields.number(8);
    if (size == 0) size = to - from;
    const std::size_t header = fields.at() - from;
    // The size counts the header too. Refusing one smaller than the header guarantees that the
    // walk moves forward, and comparing with to - from instead of adding to from avoids overflow
    // on a huge 64-bit size.
    if (!fields.ok() || size < header || size > to - from) break;
    out.push_back({type, {from, static_cast<std::size_t>(size)}, from + header});
    from += static_cast<std::size_t>(size);
  }
  return out;
}

}  // namespace

std::optional<Meta> Meta::read(ByteView data) {
  const auto top = boxesIn(data, 0, data.size());
  const auto metaBox =
      std::find_if(top.begin(), top.end(), [](const Box& b) { return b.type == fourcc("meta"); });
  if (metaBox == top.end()) return std::nullopt;
  Meta meta;
  meta.data_ = data;
  const std::size_t metaEnd = metaBox->whole.offset + metaBox->whole.size;
  bool sawPrimary = false;
  // "meta" is a full box, so its children start after 4 bytes of version and flags.
  for (const Box& box : boxesIn(data, metaBox->body + 4, metaEnd)) {
    const std::size_t end = box.whole.offset + box.whole.size;
    if (box.type == fourcc("pitm")) {
      Fields f(data, box.body, end);
      const std::uint8_t version = f.u8();
      f.skip(3);
      meta.primary_ = version == 0 ? f.u16() : f.u32();
      sawPrimary = f.ok();
    } else if (box.type == fourcc("iinf")) {
      Fields f(data, box.body, end);
      const std::uint8_t version = f.u8();
      f.skip(3);
      // The entry count is passed over, 2 or 4 bytes by version; the entries are found by walking
      // their boxes instead.
      f.skip(version == 0 ? 2 : 4);
      if (!f.ok()) continue;
      for (const Box& entry : boxesIn(data, f.at(), end)) {
        if (entry.type != fourcc("infe")) continue;
        Fields e(data, entry.body, entry.whole.offset + entry.whole.size);
        const std::uint8_t entryVersion = e.u8();
        e.skip(3);
        // Entries before version 2 carry no four-character item type, so such items stay without
        // one.
        if (entryVersion < 2) continue;
        const std::uint32_t id = entryVersion == 2 ? e.u16() : e.u32();
        e.skip(2);
        const std::uint32_t type = e.u32();
        if (e.ok()) meta.types_.emplace_back(id, type);
      }
    } else if (box.type == fourcc("iloc")) {
      Fields f(data, box.body, end);
      const std::uint8_t version = f.u8();
      f.skip(3);
      const std::uint8_t sizes = f.u8();
      const std::uint8_t more = f.u8();
      // Each nibble is the byte width of a field in the entries below: 0x44 means 4-byte offsets
      // and 4-byte lengths. A nibble of 0 means the field is absent and reads as 0; one above 8
      // makes the reader bad and ends the loop.
      const std::size_t offsetSize = sizes >> 4;
      const std::size_t lengthSize = sizes & 15;
      const std::size_t baseSize = more >> 4;
      const std::size_t indexSize = version >= 1 ? (more & 15) : 0;
      const std::uint32_t count = version < 2 ? f.u16() : f.u32();
      // Testing ok() on each turn ends the loop at the first short read, however large the
      // declared count is. Entries read before that are kept.
      for (std::uint32_t i = 0; i < count && f.ok(); ++i) {
        const std::uint32_t id = version < 2 ? f.u16() : f.u32();
        Location location;
        if (version >= 1) location.method = f.u16() & 15;
        f.skip(2);  // data reference index
        location.base = f.number(baseSize);
        const std::uint16_t extents = f.u16();
        for (std::uint16_t e = 0; e < extents && f.ok(); ++e) {
          f.number(indexSize);
          const std::uint64_t offset = f.number(offsetSize);
          const std::uint64_t length = f.number(lengthSize);
          location.extents.emplace_back(offset, length);
        }
        if (f.ok()) meta.locations_.emplace_back(id, std::move(location));
      }
    } else if (box.type == fourcc("idat")) {
      meta.idat_ = Span{box.body, end - box.body};
    } else if (box.type == fourcc("iref")) {
      Fields f(data, box.body, end);
      const std::uint8_t version = f.u8();
      meta.referenceFlags_ = static_cast<std::uint32_t>(f.number(3));
      // A box with a 64-bit size is passed over, references included: referencesWithTiles writes
      // an 8-byte header in its place. With referenceBox_ left unset it returns none.
      if (!f.ok() || box.body != box.whole.offset + 8) continue;
      meta.referenceBox_ = box.whole;
      meta.wideReferenceIds_ = version != 0;
      const std::size_t idSize = version == 0 ? 2 : 4;
      for (const Box& reference : boxesIn(data, f.at(), end)) {
        Fields r(data, reference.body, reference.whole.offset + reference.whole.size);
        Reference entry;
        entry.type = reference.type;
        entry.box = reference.whole;
        entry.from = static_cast<std::uint32_t>(r.number(idSize));
        const std::uint16_t count = r.u16();
        for (std::uint16_t i = 0; i < count && r.ok(); ++i) {
          entry.to.push_back(static_cast<std::uint32_t>(r.number(idSize)));
        }
        if (r.ok()) meta.references_.push_back(std::move(entry));
      }
    } else if (box.type == fourcc("iprp")) {
      for (const Box& part : boxesIn(data, box.body, end)) {
        const std::size_t partEnd = part.whole.offset + part.whole.size;
        if (part.type == fourcc("ipco")) {
          for (const Box& property : boxesIn(data, part.body, partEnd)) {
            // Properties of every type are kept, even those never looked up, because associations
            // name them by position in this list.
            meta.properties_.push_back(
                {property.type,
                 {property.body, property.whole.offset + property.whole.size - property.body}});
          }
        } else if (part.type == fourcc("ipma")) {
          Fields f(data, part.body, partEnd);
          const std::uint8_t version = f.u8();
          f.skip(2);
          // The lowest flag byte, whose bit 0 says that property indices take 16 bits instead of
          // 8.
          const std::uint8_t flags = f.u8();
          const std::uint32_t count = f.u32();
          for (std::uint32_t i = 0; i < count && f.ok(); ++i) {
            const std::uint32_t id = version < 1 ? f.u16() : f.u32();
            const std::uint8_t associations = f.u8();
            std::vector<std::uint16_t> indices;
            for (std::uint8_t a = 0; a < associations && f.ok(); ++a) {
              // The top bit marks a property as essential and is masked off: a byte of 0x83 is
              // index 3.
              indices.push_back((flags & 1) ? (f.u16() & 0x7fff) : (f.u8() & 0x7f));
            }
            if (f.ok()) meta.associations_.emplace_back(id, std::move(indices));
          }
        }
      }
    }
  }
  if (!sawPrimary) return std::nullopt;
  return meta;
}

// Gives the first property of that type among the item's associations, or null. Indices count from
// 1, so 0 and those past the list are passed over. The pointer leads into properties_.
const Meta::Property* Meta::property(std::uint32_t id, std::uint32_t type) const {
  for (const auto& [item, indices] : associations_) {
    if (item != id) continue;
    for (const std::uint16_t index : indices) {
      if (index >= 1 && index <= properties_.size() && properties_[index - 1].type == type) {
        return &properties_[index - 1];
      }
    }
  }
  return nullptr;
}

ItemInfo Meta::item(std::uint32_t id) const {
  ItemInfo info;
  info.id = id;
  for (const auto& [item, type] : types_) {
    if (item == id) info.type = type;
  }
  if (const Property* ispe = property(id, fourcc("ispe"))) {
    Fields f(data_, ispe->body.offset, ispe->body.offset + ispe->body.size);
    f.skip(4);
    const std::uint32_t width = f.u32();
    const std::uint32_t height = f.u32();
    if (f.ok()) info.size = std::pair{width, height};
  }
  // The turns in their order: "irot" turns anticlockwise, "imir" mirrors about the vertical
  // axis (0) or the horizontal one (1). Composed on a small picture whose pixels are all
  // different, then matched with the orientation that turns it alike.
  Bitmap probe(3, 2);
  // Red holds the pixel's number, so the rows read 0 1 2 and 3 4 5. An "irot" of 2 gives 5 4 3 and
  // 2 1 0; an "imir" of 0 after it gives 3 4 5 and 0 1 2, which matches downMirrored.
  for (int i = 0; i < 6; ++i)
    probe.setPixel(i % 3, i / 3, {static_cast<std::uint8_t>(i), 0, 0, 255});
  Bitmap turned = probe;
  bool turns = false;
  for (const auto& [item, indices] : associations_) {
    if (item != id) continue;
    for (const std::uint16_t index : indices) {
      if (index < 1 || index > properties_.size()) continue;
      const Property& p = properties_[index - 1];
      if (p.type == fourcc("clap")) info.cropped = true;
      // The empty body is refused here because the next step reads its first byte straight from
      // the data, without a Fields check.
      if (p.body.size < 1 || (p.type != fourcc("irot") && p.type != fourcc("imir"))) continue;
      const std::uint8_t value = data_[p.body.offset];
      ImageOrientation step = ImageOrientation::up;
      if (p.type == fourcc("irot")) {
        constexpr ImageOrientation anticlockwise[] = {ImageOrientation::up, ImageOrientation::left,
                                                      ImageOrientation::down,
                                                      ImageOrientation::right};
        step = anticlockwise[value & 3];
      } else {
        step = (value & 1) ? ImageOrientation::downMirrored : ImageOrientation::upMirrored;
      }
      turned = applyOrientation(turned, step);
      turns = true;
    }
  }
  if (turns) {
    // The orientation values run from 1 to 8; since the probe is not square and no two pixels are
    // equal, only one of them can match.
    for (int o = 1; o <= 8; ++o) {
      const auto orientation = static_cast<ImageOrientation>(o);
      if (applyOrientation(probe, orientation) == turned) info.orientation = orientation;
    }
  }
  // The coded picture's layout, from its decoder configuration (a grid's from its first tile).
  std::uint32_t coded = id;
  if (info.type == fourcc("grid")) {
    coded = 0;
    for (const Reference& reference : references_) {
      if (reference.type == fourcc("dimg") && reference.from == id && !reference.to.empty()) {
        coded = reference.to.front();
      }
    }
  }
  // Bytes 16 and 17 of the configuration are read directly, so the length is tested first. The
  // depth is stored less 8: low bits of 2 mean 10 bits a sample.
  if (const Property* hvcC = property(coded, fourcc("hvcC")); hvcC && hvcC->body.size >= 19) {
    info.chroma = data_[hvcC->body.offset + 16] & 3;
    info.bitDepth = (data_[hvcC->body.offset + 17] & 7) + 8;
  }
  return info;
}

// Only an item in a single extent can be given as one span; several extents, or a construction
// method other than file or "idat", give none.
std::optional<Span> Meta::bytesOf(std::uint32_t id) const {
  for (const auto& [item, location] : locations_) {
    if (item != id) continue;
    if (location.extents.size() != 1 || location.method > 1) return std::nullopt;
    const auto [offset, length] = location.extents.front();
    std::uint64_t start = location.base + offset;
    std::uint64_t limit = data_.size();
    if (location.method == 1) {
      if (!idat_) return std::nullopt;
      // Offsets of method 1 count from the body of "idat", so they are shifted to file offsets and
      // bounded by the end of that box rather than of the file.
      start += idat_->offset;
      limit = idat_->offset + idat_->size;
    }
    // A length of 0 runs to the end of the data.
    const std::uint64_t size = length == 0 && start <= limit ? limit - start : length;
    // The start is tested first, so that limit - start cannot wrap.
    if (start > limit || size > limit - start) return std::nullopt;
    return Span{static_cast<std::size_t>(start), static_cast<std::size_t>(size)};
  }
  return std::nullopt;
}

std::optional<CodedImage> Meta::coded(std::uint32_t id) const {
  if (item(id).type != fourcc("hvc1")) return std::nullopt;
  const Property* hvcC = property(id, fourcc("hvcC"));
  const auto data = bytesOf(id);
  if (!hvcC || !data) return std::nullopt;
  return CodedImage{hvcC->body, *data};
}

std::optional<std::uint32_t> Meta::alphaOf(std::uint32_t id) const {
  for (const Reference& reference : references_) {
    // The reference points from the auxiliary item to the image, so the image's id is sought among
    // the targets and the source is the answer.
    if (reference.type != fourcc("auxl") ||
        std::find(reference.to.begin(), reference.to.end(), id) == reference.to.end()) {
      continue;
    }
    const Property* auxC = property(reference.from, fourcc("auxC"));
    if (!auxC || auxC->body.size <= 4) continue;
    // A full box: the version and flags, then the type's URN up to its NUL.
    const auto* text = reinterpret_cast<const char*>(data_.data() + auxC->body.offset + 4);
    const std::string_view urn(text, auxC->body.size - 4);
    // Without a NUL, find gives npos and the name is the whole rest of the body, so the text never
    // runs past the property.
    const std::string_view name = urn.substr(0, urn.find('\0'));
    if (name == "urn:mpeg:hevc:2015:auxid:1" ||
        name == "urn:mpeg:mpegB:cicp:systems:auxiliary:alpha") {
      return reference.from;
    }
  }
  return std::nullopt;
}

bool Meta::premultiplied(std::uint32_t id) const {
  return std::any_of(references_.begin(), references_.end(), [id](const Reference& reference) {
    return reference.type == fourcc("prem") && reference.from == id;
  });
}

std::optional<Grid> Meta::grid(std::uint32_t id) const {
  if (item(id).type != fourcc("grid")) return std::nullopt;
  const auto bytes = bytesOf(id);
  if (!bytes) return std::nullopt;
  Fields f(data_, bytes->offset, bytes->offset + bytes->size);
  Grid grid;
  grid.data = *bytes;
  f.skip(1);  // version
  grid.wideFields = (f.u8() & 1) != 0;
  // Rows and columns are stored less one: a byte of 5 means 6 rows, and a grid has at least one of
  // each.
  grid.rows = f.u8() + 1u;
  grid.columns = f.u8() + 1u;
  grid.width = grid.wideFields ? f.u32() : f.u16();
  grid.height = grid.wideFields ? f.u32() : f.u16();
  if (!f.ok()) return std::nullopt;
  return grid;
}

std::optional<std::vector<std::uint8_t>> referencesWithTiles(
    const Meta& meta, std::uint32_t grid, const std::vector<std::uint32_t>& tiles) {
  const auto box = meta.referenceBox();
  if (!box) return std::nullopt;
  const std::size_t idSize = meta.wideReferenceIds() ? 4 : 2;
  std::vector<std::uint8_t> out;
  const auto put = [&out](std::uint64_t value, std::size_t bytes) {
    for (std::size_t i = bytes; i > 0; --i)
      out.push_back(static_cast<std::uint8_t>(value >> (8 * (i - 1))));
  };
  const auto putType = [&](std::uint32_t type) { put(type, 4); };
  put(0, 4);  // the size, set below
  putType(fourcc("iref"));
  put(meta.wideReferenceIds() ? 1 : 0, 1);
  put(meta.referenceFlags(), 3);
  bool replaced = false;
  for (const Reference& reference : meta.references()) {
    if (reference.type == fourcc("dimg") && reference.from == grid && !replaced) {
      // Header, source id, count, then the ids. With 16-bit ids, 48 tiles take 8 + 2 + 2 + 96 =
      // 108 bytes and 8 tiles take 28, which frees 80 bytes for the padding.
      put(8 + idSize + 2 + idSize * tiles.size(), 4);
      putType(fourcc("dimg"));
      put(grid, idSize);
      put(tiles.size(), 2);
      for (const std::uint32_t tile : tiles) put(tile, idSize);
      replaced = true;
      continue;
    }
    put(8 + idSize + 2 + idSize * reference.to.size(), 4);
    putType(reference.type);
    put(reference.from, idSize);
    put(reference.to.size(), 2);
    for (const std::uint32_t to : reference.to) put(to, idSize);
  }
  // At least 8 bytes must be left over, since the "free" box needs its own header; even an exact
  // fit gives none. The first size test keeps the subtraction from wrapping.
  if (!replaced || out.size() > box->size || box->size - out.size() < 8) return std::nullopt;
  const std::size_t used = out.size();
  // The "iref" size covers only the rebuilt references; the "free" box that follows accounts for
  // the rest of the old size.
  for (std::size_t i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(used >> (8 * (3 - i)));
  put(box->size - used, 4);
  putType(fourcc("free"));
  out.resize(box->size, 0);
  return out;
}

std::vector<std::uint8_t> oneRowGrid(const Grid& grid, std::uint32_t height) {
  std::vector<std::uint8_t> out = {0, static_cast<std::uint8_t>(grid.wideFields ? 1 : 0), 0,
                                   static_cast<std::uint8_t>(grid.columns - 1)};
  // The field width of the old grid is kept, so the result is 8 bytes, or 12 with wide fields, the
  // same length that Meta::grid reads.
  const std::size_t bytes = grid.wideFields ? 4 : 2;
  for (const std::uint32_t value : {grid.width, height}) {
    for (std::size_t i = bytes; i > 0; --i)
      out.push_back(static_cast<std::uint8_t>(value >> (8 * (i - 1))));
  }
  return out;
}

}  // namespace imagekit::heif
