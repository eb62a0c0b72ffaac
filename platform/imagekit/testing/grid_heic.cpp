/*
 * Builds HEIC files in memory, either as one image coded by libheif or as a grid of separately
 * coded tiles inside a container written here by hand. For a grid, each tile goes through libheif
 * as a file of its own, from which the decoder configuration and coded bytes are cut out. The grid
 * function then numbers the items, lists their properties and references, and lays the coded bytes
 * end to end. Three orders must agree throughout: item ids, property indices and the sequence of
 * the coded data.
 */
#include "platform/imagekit/testing/grid_heic.hpp"

#include <libheif/heif.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

namespace imagekit::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends big-endian fields, as the container format stores them. u8 keeps the low eight bits, so
// callers may pass shifted values unmasked.
struct Writer {
  Bytes bytes;
  void u8(std::uint32_t v) { bytes.push_back(static_cast<std::uint8_t>(v)); }
  void u16(std::uint32_t v) {
    u8(v >> 8);
    u8(v);
  }
  void u32(std::uint32_t v) {
    u16(v >> 16);
    u16(v & 0xffff);
  }
  void type(std::string_view t) { bytes.insert(bytes.end(), t.begin(), t.end()); }
  void append(const Bytes& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }
};

// The size field counts the header as well as the body. A version of 0 or more adds four bytes of
// version and flags; -1 leaves them out. A two-byte body with version 0 gives 8 + 4 + 2 = 14.
Bytes box(std::string_view type, const Bytes& body, int version = -1, std::uint32_t flags = 0) {
  Writer w;
  w.u32(static_cast<std::uint32_t>(8 + (version >= 0 ? 4 : 0) + body.size()));
  w.type(type);
  if (version >= 0) {
    w.u8(static_cast<std::uint32_t>(version));
    w.u8(flags >> 16);
    w.u8(flags >> 8);
    w.u8(flags);
  }
  w.append(body);
  return w.bytes;
}

// libheif's write callback: user is the Bytes pointer given to heif_context_write, and each piece
// is added at its end.
heif_error toVector(heif_context*, const void* data, size_t size, void* user) {
  auto* out = static_cast<Bytes*>(user);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
  return {heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

void check(const heif_error& error, const char* what) {
  if (error.code != heif_error_Ok) {
    throw std::runtime_error(std::string("libheif: ") + what + ": " +
                             (error.message ? error.message : ""));
  }
}

// One coded picture: its decoder configuration box and its data.
struct Coded {
  // The whole box with its header, so it can be copied into a property list unchanged.
  Bytes hvcC;
  // The item's extents joined in order, without any box header.
  Bytes data;
};

// The part of the bitmap at (left, top) as a HEIC file of one coded image, encoded fast: on one
// thread (tiles are encoded side by side instead) or on the encoder's own pool.
Bytes encodeSingle(const Bitmap& bitmap, int left, int top, int width, int height, double quality,
                   bool alpha, bool oneThread) {
  heif_context* context = heif_context_alloc();
  heif_encoder* encoder = nullptr;
  check(heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder), "encoder");
  // libheif takes quality as a whole number up to 100; rounding keeps a product just under a whole
  // number from losing a step. 0.8 becomes 80.
  heif_encoder_set_lossy_quality(encoder, static_cast<int>(std::lround(quality * 100)));
  heif_encoder_set_parameter(encoder, "preset", "ultrafast");
  // Each setting is split at the equals sign, so "bframes=0" is passed as the parameter
  // "x265:bframes" with the value "0". The thread pool is turned off just for single-threaded
  // calls.
  for (const char* setting : {"pools=none", "frame-threads=1", "rc-lookahead=0", "bframes=0"}) {
    if (!oneThread && std::string_view(setting).starts_with("pools")) continue;
    const std::string text = setting;
    const auto eq = text.find('=');
    heif_encoder_set_parameter_string(encoder, ("x265:" + text.substr(0, eq)).c_str(),
                                      text.substr(eq + 1).c_str());
  }
  const int channels = alpha ? 4 : 3;
  heif_image* image = nullptr;
  check(
      heif_image_create(width, height, heif_colorspace_RGB,
                        alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &image),
      "image");
  check(heif_image_add_plane(image, heif_channel_interleaved, width, height, 8), "plane");
  // libheif chooses the row length and may pad it, so rows are addressed by the stride, not by
  // width times channels.
  int stride = 0;
  std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
  for (int y = 0; y < height; ++y) {
    // Positions past the bitmap repeat its last row or column, which pads edge tiles. In a bitmap
    // 1000 wide, the tile starting at 512 has real pixels for x up to 487 and column 999 from
    // there on.
    const int sy = std::min(top + y, bitmap.height() - 1);
    for (int x = 0; x < width; ++x) {
      const int sx = std::min(left + x, bitmap.width() - 1);
      const auto p = bitmap.pixel(sx, sy);
      std::uint8_t* q =
          plane + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * channels;
      q[0] = p.r;
      q[1] = p.g;
      q[2] = p.b;
      if (alpha) q[3] = p.a;
    }
  }
  check(heif_context_encode_image(context, image, encoder, nullptr, nullptr), "encode");
  Bytes file;
  heif_writer writer{};
  writer.writer_api_version = 1;
  writer.write = toVector;
  check(heif_context_write(context, &writer, &file), "write");
  heif_image_release(image);
  heif_encoder_release(encoder);
  heif_context_free(context);
  return file;
}

// Encodes the part of the bitmap at (left, top) as a single HEIC image and takes its "hvcC" box
// and coded bytes out of the file.
Coded encodeTile(const Bitmap& bitmap, int left, int top, int width, int height, double quality) {
  // Coded without alpha, and on one thread because gridHeic runs several of these calls at once.
  const Bytes file = encodeSingle(bitmap, left, top, width, height, quality, false, true);

  // The single image's decoder configuration and bytes.
  Coded coded;
  const auto be32 = [&](std::size_t at) {
    return (std::uint32_t{file[at]} << 24) | (std::uint32_t{file[at + 1]} << 16) |
           (std::uint32_t{file[at + 2]} << 8) | file[at + 3];
  };
  // Walk the boxes: meta > iprp > ipco > hvcC, and meta > iloc for the one item's extents.
  const auto walk = [&](std::size_t from, std::size_t to, auto&& visit) {
    // Stops when fewer than eight bytes are left, or at a size that is below a header's length or
    // runs past the end. That also ends the walk at sizes 0 and 1, which the format uses for
    // special cases. Each accepted box moves the position by at least eight, so the loop ends.
    while (from + 8 <= to) {
      const std::uint32_t size = be32(from);
      if (size < 8 || from + size > to) break;
      visit(std::string_view(reinterpret_cast<const char*>(&file[from + 4]), 4), from, size);
      from += size;
    }
  };
  walk(0, file.size(), [&](std::string_view type, std::size_t at, std::uint32_t size) {
    if (type != "meta") return;
    // meta carries four bytes of version and flags after its eight-byte header, so its children
    // start at 12. iprp and ipco are plain boxes whose children start at 8.
    walk(at + 12, at + size, [&](std::string_view inner, std::size_t at2, std::uint32_t size2) {
      if (inner == "iprp") {
        walk(at2 + 8, at2 + size2,
             [&](std::string_view part, std::size_t at3, std::uint32_t size3) {
               if (part != "ipco") return;
               walk(at3 + 8, at3 + size3,
                    [&](std::string_view property, std::size_t at4, std::uint32_t size4) {
                      if (property == "hvcC")
                        coded.hvcC.assign(file.begin() + at4, file.begin() + at4 + size4);
                    });
             });
      } else if (inner == "iloc") {
        // Past the box header stands the version byte, with three bytes of flags after it.
        const std::uint8_t* q = &file[at2 + 8];
        const int version = q[0];
        q += 4;
        // The widths of the offset, length and base fields are packed as half-bytes: 0x44 means
        // four-byte offsets and four-byte lengths. A width of 0 makes the matching loop below read
        // nothing and leaves the value 0.
        const int offsetSize = q[0] >> 4;
        const int lengthSize = q[0] & 15;
        const int baseSize = q[1] >> 4;
        q += 2;
        const int items = (q[0] << 8) | q[1];
        q += 2;
        // More than one item: libheif coded a padded picture and cropped it with a grid of its
        // own, which a tile cannot be.
        if (items != 1) throw std::invalid_argument("tile sides libheif does not code as they are");
        for (int i = 0; i < items; ++i) {
          // Skips the item id, the construction method (present from version 1) and the data
          // reference index. As the method is not looked at, base plus offset is taken as a
          // position in the file.
          q += 2 + (version >= 1 ? 2 : 0) + 2;
          std::uint64_t base = 0;
          for (int b = 0; b < baseSize; ++b) base = (base << 8) | *q++;
          const int extents = (q[0] << 8) | q[1];
          q += 2;
          for (int e = 0; e < extents; ++e) {
            std::uint64_t offset = 0;
            std::uint64_t length = 0;
            for (int b = 0; b < offsetSize; ++b) offset = (offset << 8) | *q++;
            for (int b = 0; b < lengthSize; ++b) length = (length << 8) | *q++;
            coded.data.insert(coded.data.end(),
                              file.begin() + static_cast<std::ptrdiff_t>(base + offset),
                              file.begin() + static_cast<std::ptrdiff_t>(base + offset + length));
          }
        }
      }
    });
  });
  // The walk ends quietly on boxes it cannot follow, so this is where a missing configuration or
  // missing data shows.
  if (coded.hvcC.empty() || coded.data.empty()) throw std::runtime_error("no coded tile");
  return coded;
}

}  // namespace

std::vector<std::uint8_t> gridHeic(const Bitmap& bitmap, const GridHeicOptions& options) {
  // Rounded up, so a partly filled tile counts: 1000 by 700 pixels in tiles of 512 make 2 columns
  // and 2 rows.
  const int columns = (bitmap.width() + options.tileWidth - 1) / options.tileWidth;
  const int rows = (bitmap.height() + options.tileHeight - 1) / options.tileHeight;
  // The grid item stores rows and columns less one in a byte each, which ends at 256.
  if (columns > 256 || rows > 256) throw std::invalid_argument("too many tiles for a grid");
  const int count = columns * rows;
  std::vector<Coded> tiles(static_cast<std::size_t>(count));
  // Starting at count when one tile is reused makes the workers below find nothing to do, so they
  // leave the copied tiles alone.
  std::atomic<int> next{options.reuseFirstTile ? count : 0};
  if (options.reuseFirstTile) {
    tiles[0] = encodeTile(bitmap, 0, 0, options.tileWidth, options.tileHeight, options.quality);
    for (auto& tile : tiles) tile = tiles[0];
  }
  std::vector<std::thread> workers;
  const int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 6u));
  for (int t = 0; t < std::min(threads, count); ++t) {
    workers.emplace_back([&] {
      // The atomic increment hands each index to a single worker, which writes just that element
      // of a vector that no longer changes size. No lock is needed.
      for (int i; (i = next++) < count;) {
        // Tiles are numbered along the rows, the order in which a grid places its inputs: with 3
        // columns, tile 4 is column 1 of row 1.
        tiles[static_cast<std::size_t>(i)] = encodeTile(
            bitmap, (i % columns) * options.tileWidth, (i / columns) * options.tileHeight,
            options.tileWidth, options.tileHeight, options.quality);
      }
    });
  }
  for (auto& worker : workers) worker.join();
  Coded thumbnail;
  int thumbWidth = 0;
  int thumbHeight = 0;
  if (options.thumbnail > 0) {
    // Sides libheif codes as they are: multiples of 64 near the picture's proportions.
    const int longer = std::max(bitmap.width(), bitmap.height());
    // Scales a side and rounds to the nearest multiple of 64, never under 64. For 4000 by 3000 and
    // a thumbnail of 320, the sides are 320 and, from 240, 256.
    const auto side = [&](int length) {
      return std::max(64, (length * options.thumbnail / longer + 32) / 64 * 64);
    };
    thumbWidth = side(bitmap.width());
    thumbHeight = side(bitmap.height());
    Bitmap small(thumbWidth, thumbHeight);
    for (int y = 0; y < thumbHeight; ++y) {
      for (int x = 0; x < thumbWidth; ++x) {
        // Takes the nearest source pixel towards the top left, without averaging.
        small.setPixel(
            x, y, bitmap.pixel(x * bitmap.width() / thumbWidth, y * bitmap.height() / thumbHeight));
      }
    }
    thumbnail = encodeTile(small, 0, 0, thumbWidth, thumbHeight, options.quality);
  }

  // Items: the grid is 1, the tiles 2 ... count + 1, the thumbnail after them.
  const std::uint32_t thumbId = static_cast<std::uint32_t>(count) + 2;
  // Four tiles take ids 2 to 5 and the thumbnail 6, which makes six items. iinf, ipma and iloc
  // below all state this count and must list that many.
  const std::uint32_t itemCount =
      static_cast<std::uint32_t>(count) + 1 + (options.thumbnail > 0 ? 1 : 0);
  Writer ftyp;
  ftyp.type("heic");
  ftyp.u32(0);
  ftyp.type("mif1");
  ftyp.type("heic");
  // The handler type "pict" marks the meta box as describing images. The zeros around it are
  // reserved fields, and the last byte is an empty, terminated name.
  Writer hdlr;
  hdlr.u32(0);
  hdlr.type("pict");
  hdlr.u32(0);
  hdlr.u32(0);
  hdlr.u32(0);
  hdlr.u8(0);
  Writer pitm;
  pitm.u16(1);
  Writer iinf;
  iinf.u16(itemCount);
  // A version 2 entry: id, no protection, the four-letter type and an empty name. Flag 1 marks the
  // item hidden, which keeps readers from offering the tiles as pictures of their own.
  const auto entry = [](std::uint32_t id, std::string_view type, std::uint32_t flags) {
    Writer e;
    e.u16(id);
    e.u16(0);
    e.type(type);
    e.u8(0);
    return box("infe", e.bytes, 2, flags);
  };
  iinf.append(entry(1, "grid", 0));
  for (int i = 0; i < count; ++i) iinf.append(entry(static_cast<std::uint32_t>(i) + 2, "hvc1", 1));
  if (options.thumbnail > 0) iinf.append(entry(thumbId, "hvc1", 0));
  Writer references;
  // Says that item 1 is derived from the tiles. The order of the ids decides where each tile
  // lands, so it must follow the row order they were cut in.
  references.u16(1);
  references.u16(static_cast<std::uint32_t>(count));
  for (int i = 0; i < count; ++i) references.u16(static_cast<std::uint32_t>(i) + 2);
  Bytes iref = box("dimg", references.bytes);
  if (options.thumbnail > 0) {
    Writer thumb;
    // This reference runs from the thumbnail to the picture it stands for, the grid.
    thumb.u16(thumbId);
    thumb.u16(1);
    thumb.u16(1);
    const Bytes thmb = box("thmb", thumb.bytes);
    iref.insert(iref.end(), thmb.begin(), thmb.end());
  }
  // Version 0 means 16-bit item ids, as the references inside were written.
  iref = box("iref", iref, 0);

  // Properties: the tiles' decoder configurations (one for all that are alike, as cameras write
  // them), the tile size, the grid size, its turns, the thumbnail's. Indices count from 1.
  Writer properties;
  std::vector<Bytes> configurations;
  std::vector<std::uint32_t> tileConfiguration;
  for (const Coded& tile : tiles) {
    // Looks for a byte-identical configuration. After push_back the iterator is taken afresh,
    // since growing the vector may invalidate it, and the position plus one becomes the property
    // index.
    auto found = std::find(configurations.begin(), configurations.end(), tile.hvcC);
    if (found == configurations.end()) {
      configurations.push_back(tile.hvcC);
      properties.append(tile.hvcC);
      found = configurations.end() - 1;
    }
    tileConfiguration.push_back(static_cast<std::uint32_t>(found - configurations.begin()) + 1);
  }
  const auto ispe = [](int width, int height) {
    Writer w;
    w.u32(static_cast<std::uint32_t>(width));
    w.u32(static_cast<std::uint32_t>(height));
    return box("ispe", w.bytes, 0);
  };
  // Must rise by one for each property appended, in the same order, because associations name a
  // property by its position. With one shared configuration and no turns, the tile size is 2, the
  // grid size 3 and the thumbnail's pair 4 and 5.
  std::uint32_t nextIndex = static_cast<std::uint32_t>(configurations.size()) + 1;
  properties.append(ispe(options.tileWidth, options.tileHeight));
  const std::uint32_t tileSize = nextIndex++;
  properties.append(ispe(bitmap.width(), bitmap.height()));
  std::vector<std::uint32_t> gridProperties = {nextIndex++};
  // The top bit of a 16-bit association says a reader must understand the property to show the
  // item; the lower 15 bits hold the index.
  constexpr std::uint32_t kEssential = 0x8000;
  // Readers apply the turns in the order they are associated, so the rotation has to be listed
  // before the mirror.
  if (options.rotation != 0) {
    properties.append(box("irot", {static_cast<std::uint8_t>(options.rotation & 3)}));
    gridProperties.push_back(kEssential | nextIndex++);
  }
  if (options.mirror >= 0) {
    properties.append(box("imir", {static_cast<std::uint8_t>(options.mirror & 1)}));
    gridProperties.push_back(kEssential | nextIndex++);
  }
  std::uint32_t thumbHvcC = 0;
  std::uint32_t thumbIspe = 0;
  if (options.thumbnail > 0) {
    properties.append(thumbnail.hvcC);
    thumbHvcC = nextIndex++;
    properties.append(ispe(thumbWidth, thumbHeight));
    thumbIspe = nextIndex++;
  }
  // Associations with 15-bit indices (flag 1), so that any number of properties fits.
  Writer ipma;
  ipma.u32(itemCount);
  const auto associate = [&ipma](std::uint32_t id, const std::vector<std::uint32_t>& indices) {
    ipma.u16(id);
    ipma.u8(static_cast<std::uint32_t>(indices.size()));
    for (const std::uint32_t index : indices) ipma.u16(index);
  };
  // Entries are added by rising item id: the grid, the tiles, then the thumbnail.
  associate(1, gridProperties);
  for (int i = 0; i < count; ++i) {
    associate(static_cast<std::uint32_t>(i) + 2,
              {kEssential | tileConfiguration[static_cast<std::size_t>(i)], tileSize});
  }
  if (options.thumbnail > 0) associate(thumbId, {kEssential | thumbHvcC, thumbIspe});
  Bytes iprp = box("ipco", properties.bytes);
  const Bytes ipmaBox = box("ipma", ipma.bytes, 0, 1);
  iprp.insert(iprp.end(), ipmaBox.begin(), ipmaBox.end());
  iprp = box("iprp", iprp);

  // Version 0 and flags 0, where clear flags mean the output size is held in 16 bits. That size is
  // the bitmap's own, so readers cut off the padding of the edge tiles.
  Writer grid;
  grid.u8(0);
  grid.u8(0);
  grid.u8(static_cast<std::uint32_t>(rows - 1));
  grid.u8(static_cast<std::uint32_t>(columns - 1));
  grid.u16(static_cast<std::uint32_t>(bitmap.width()));
  grid.u16(static_cast<std::uint32_t>(bitmap.height()));
  const Bytes idat = box("idat", grid.bytes);

  // Locations: the grid in idat, the tiles and the thumbnail one after another in mdat.
  const auto iloc = [&](std::uint32_t mdatData) {
    Writer w;
    w.u8(0x44);  // 4-byte offsets and lengths
    w.u8(0x00);  // no base offset, no index
    w.u16(itemCount);
    // The grid's entry: item 1, construction method 1, no data reference, and one extent at offset
    // 0 of idat as long as the grid body.
    w.u16(1);
    w.u16(1);  // in idat
    w.u16(0);
    w.u16(1);
    w.u32(0);
    w.u32(static_cast<std::uint32_t>(grid.bytes.size()));
    // Moves on by each item's length, so the items must be listed in the order their bytes go into
    // mdat. Tiles of 1000 and 900 bytes put the third one 1900 past the start.
    std::uint32_t offset = mdatData;
    const auto item = [&](std::uint32_t id, const Coded& coded) {
      w.u16(id);
      w.u16(0);
      w.u16(0);
      w.u16(1);
      w.u32(offset);
      w.u32(static_cast<std::uint32_t>(coded.data.size()));
      offset += static_cast<std::uint32_t>(coded.data.size());
    };
    for (int i = 0; i < count; ++i)
      item(static_cast<std::uint32_t>(i) + 2, tiles[static_cast<std::size_t>(i)]);
    if (options.thumbnail > 0) item(thumbId, thumbnail);
    return box("iloc", w.bytes, 1);
  };
  const Bytes ftypBox = box("ftyp", ftyp.bytes);
  // Builds the whole meta box around a given start of the coded data, so it can be made once for
  // its size and again with the real offsets.
  const auto metaWith = [&](std::uint32_t mdatData) {
    Writer body;
    body.append(box("hdlr", hdlr.bytes, 0));
    body.append(box("pitm", pitm.bytes, 0));
    body.append(iloc(mdatData));
    body.append(box("iinf", iinf.bytes, 0));
    body.append(iref);
    body.append(iprp);
    body.append(idat);
    return box("meta", body.bytes, 0);
  };
  // The meta box's size does not depend on the offsets in it.
  const std::size_t metaSize = metaWith(0).size();
  // The coded data starts after ftyp, meta and the eight-byte header of mdat.
  const auto mdatData = static_cast<std::uint32_t>(ftypBox.size() + metaSize + 8);
  Writer mdat;
  // The same order as in iloc: tiles first, then the thumbnail.
  for (const Coded& tile : tiles) mdat.append(tile.data);
  if (options.thumbnail > 0) mdat.append(thumbnail.data);
  Writer file;
  file.append(ftypBox);
  file.append(metaWith(mdatData));
  file.append(box("mdat", mdat.bytes));
  return file.bytes;
}

// Alpha is coded just when some pixel needs it. Here a single picture is encoded, so the encoder
// may use its own thread pool.
std::vector<std::uint8_t> singleHeic(const Bitmap& bitmap, double quality) {
  return encodeSingle(bitmap, 0, 0, bitmap.width(), bitmap.height(), quality, !bitmap.isOpaque(),
                      false);
}

}  // namespace imagekit::testing
