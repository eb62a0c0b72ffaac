/*
 * Makes small PNG, GIF, JPEG and WebP files in memory, along with bitmaps and pixel arrays to fill
 * them. PNGs are put together chunk by chunk from byte helpers, so a caller can shape each part,
 * while the other formats are written through giflib, libjpeg and libwebp. Results are returned as
 * plain byte vectors, copied out before a library's own buffer is freed.
 */
#include "platform/imagekit/testing/samples.hpp"

#include <gif_lib.h>
#include <webp/encode.h>
#include <webp/mux.h>
#include <zlib.h>

// jpeglib.h needs size_t and FILE first.
// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <cstdlib>
#include <stdexcept>

namespace imagekit::testing {

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

void append(Bytes& to, const Bytes& from) { to.insert(to.end(), from.begin(), from.end()); }

// Most significant byte first, as PNG stores numbers: 258 is appended as 0, 0, 1, 2.
void appendU32(Bytes& to, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    to.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The length counts the data alone, while the checksum covers the type and the data. That is why
// the two are joined in a body of their own first.
Bytes pngChunk(std::string_view type, const Bytes& data) {
  Bytes chunk;
  appendU32(chunk, static_cast<std::uint32_t>(data.size()));
  Bytes body = bytesOf(type);
  append(body, data);
  append(chunk, body);
  appendU32(chunk,
            static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
  return chunk;
}

// Gives the 13 data bytes without the chunk around them; pngFile adds that. The two zeros are the
// compression and filter methods. The values are not checked, so combinations outside the standard
// can be written too.
Bytes pngHeader(std::uint32_t width, std::uint32_t height, std::uint8_t bitDepth,
                std::uint8_t colourType, std::uint8_t interlace) {
  Bytes header;
  appendU32(header, width);
  appendU32(header, height);
  header.insert(header.end(), {bitDepth, colourType, 0, 0, interlace});
  return header;
}

Bytes pngImageData(const std::vector<Bytes>& scanlines) {
  Bytes raw;
  for (const Bytes& line : scanlines) {
    // Each scanline begins with its filter type; 0 means the bytes are stored unfiltered.
    raw.push_back(0);
    append(raw, line);
  }
  // compressBound gives the largest size the result can have. compress then sets size to the real
  // one, and the buffer is cut to it.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes out(size);
  if (compress(out.data(), &size, raw.data(), static_cast<uLong>(raw.size())) != Z_OK) {
    throw std::runtime_error("zlib compress failed");
  }
  out.resize(size);
  return out;
}

// The header is bare data, while the other chunks must already be wrapped by pngChunk. They are
// written in the order given, between IHDR and IEND.
Bytes pngFile(const Bytes& header, const std::vector<Bytes>& chunks) {
  Bytes file = bytesOf("\x89PNG\r\n\x1a\n");
  append(file, pngChunk("IHDR", header));
  for (const Bytes& chunk : chunks) append(file, chunk);
  append(file, pngChunk("IEND", {}));
  return file;
}

Bytes solidPng(std::uint32_t width, std::uint32_t height, Rgba colour) {
  Bytes line;
  for (std::uint32_t x = 0; x < width; ++x)
    line.insert(line.end(), {colour.r, colour.g, colour.b, colour.a});
  // Eight bits per sample with colour type 6 is RGBA, which matches the four bytes per pixel in
  // the line.
  return pngFile(pngHeader(width, height, 8, 6),
                 {pngChunk("IDAT", pngImageData(std::vector<Bytes>(height, line)))});
}

namespace {

// giflib compares the returned count with the length it asked for, so returning the full length
// reports success.
int writeGif(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

void check(int result, const char* what) {
  if (result != GIF_OK) throw std::runtime_error(std::string("giflib: ") + what);
}

}  // namespace

Bytes gifFile(const GifLayout& layout) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, writeGif, &error);
  if (!gif) throw std::runtime_error("EGifOpen failed");
  // A GIF colour table holds a power of two of entries, at least 2: five colours make a table of
  // 8, whose last three stay black.
  int size = 2;
  while (size < static_cast<int>(layout.palette.size())) size *= 2;
  std::vector<GifColorType> colours(static_cast<std::size_t>(size));
  for (std::size_t i = 0; i < layout.palette.size(); ++i) {
    colours[i] = {layout.palette[i].r, layout.palette[i].g, layout.palette[i].b};
  }
  ColorMapObject* map = GifMakeMapObject(size, colours.data());
  // Extensions belong to GIF89a. The version has to be chosen before the screen descriptor,
  // because that call writes the file's signature.
  EGifSetGifVersion(gif, true);
  check(EGifPutScreenDesc(gif, layout.width, layout.height, 8, 0, map), "screen");
  if (layout.loopCount) {
    check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE), "leader");
    check(EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0"), "netscape");
    // The leading 1 names the loop sub-block; the count follows with its low byte first, so 300 is
    // written as 44, 1.
    const GifByteType loop[3] = {1, static_cast<GifByteType>(*layout.loopCount & 0xff),
                                 static_cast<GifByteType>(*layout.loopCount >> 8)};
    check(EGifPutExtensionBlock(gif, 3, loop), "loop");
    check(EGifPutExtensionTrailer(gif), "trailer");
  }
  for (const GifFrame& frame : layout.frames) {
    if (frame.control) {
      // The first byte packs the disposal above the transparency flag: disposal 2 with a
      // transparent index gives 9. A negative index means no transparency and is written as 0 with
      // the flag clear.
      const GifByteType control[4] = {
          static_cast<GifByteType>((frame.disposal << 2) | (frame.transparent >= 0 ? 1 : 0)),
          static_cast<GifByteType>(frame.delayCentiseconds & 0xff),
          static_cast<GifByteType>(frame.delayCentiseconds >> 8),
          static_cast<GifByteType>(frame.transparent >= 0 ? frame.transparent : 0)};
      check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control), "control");
    }
    check(EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlaced,
                           nullptr),
          "image");
    std::vector<int> order;
    if (frame.interlaced) {
      // giflib writes lines as they come, so an interlaced frame must be fed in pass order. Ten
      // rows go out as 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
      for (int start : {0, 4, 2, 1}) {
        const int step = start == 0 || start == 4 ? 8 : start == 2 ? 4 : 2;
        for (int y = start; y < frame.height; y += step) order.push_back(y);
      }
    } else {
      for (int y = 0; y < frame.height; ++y) order.push_back(y);
    }
    for (int y : order) {
      // The line is copied because giflib takes a writable pointer. The frame must hold width
      // times height indices.
      std::vector<GifPixelType> line(frame.indices.begin() + y * frame.width,
                                     frame.indices.begin() + (y + 1) * frame.width);
      check(EGifPutLine(gif, line.data(), frame.width), "line");
    }
  }
  GifFreeMapObject(map);
  check(EGifCloseFile(gif, &error), "close");
  return out;
}

// Drops alpha without blending, so a transparent pixel keeps its stored colour.
Bytes rgbOf(const Bitmap& bitmap) {
  Bytes rgb;
  rgb.reserve(static_cast<std::size_t>(bitmap.width()) * static_cast<std::size_t>(bitmap.height()) *
              3);
  for (int y = 0; y < bitmap.height(); ++y) {
    const auto row = bitmap.row(y);
    for (std::size_t at = 0; at < row.size(); at += 4) {
      rgb.insert(rgb.end(), {row[at], row[at + 1], row[at + 2]});
    }
  }
  return rgb;
}

Bytes jpegFile(int width, int height, int colourSpace, int components, const Bytes& pixels,
               std::optional<int> orientation, bool progressive, int quality,
               bool chromaSubsampled) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = components;
  info.in_color_space = static_cast<J_COLOR_SPACE>(colourSpace);
  // The defaults depend on the input colour space, so that is set first. They also overwrite
  // quality and sampling, which therefore come after.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  // No chroma subsampling, so solid blocks keep their colours exactly enough to compare.
  for (int c = 0; c < info.num_components && !chromaSubsampled; ++c) {
    info.comp_info[c].h_samp_factor = 1;
    info.comp_info[c].v_samp_factor = 1;
  }
  jpeg_start_compress(&info, TRUE);
  if (orientation) {
    // The explicit length keeps the zero bytes inside the literal. Together with the bytes added
    // below it forms a big-endian TIFF directory of one entry, tag 0x0112, a single 16-bit value.
    // The marker has to be written after compression starts and before the first scanline.
    Bytes exif = bytesOf(std::string_view("Exif\0\0MM\0\x2a\0\0\0\x08\0\x01", 16));
    exif.insert(exif.end(), {0x01, 0x12, 0x00, 0x03, 0, 0, 0, 1, 0,
                             static_cast<std::uint8_t>(*orientation), 0, 0, 0, 0, 0, 0});
    jpeg_write_marker(&info, JPEG_APP0 + 1, exif.data(), static_cast<unsigned>(exif.size()));
  }
  const std::size_t stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(components);
  while (info.next_scanline < info.image_height) {
    // libjpeg takes a non-const row pointer. It moves next_scanline on itself, which ends the
    // loop.
    auto* row = const_cast<JSAMPLE*>(pixels.data() + info.next_scanline * stride);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // The buffer and size are complete once compression has finished. The library allocates the
  // buffer with malloc, so the caller frees it.
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

// Channels step with the position and wrap at 256: column 7 has red 280, stored as 24. Without
// opaque, alpha falls by 30 a column, from 255 to 15 at column 8, and wraps to 241 at column 9.
Bitmap patternBitmap(int width, int height, bool opaque) {
  Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      bitmap.setPixel(x, y,
                      {static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 60),
                       static_cast<std::uint8_t>((x + y) * 25),
                       opaque ? std::uint8_t{255} : static_cast<std::uint8_t>(255 - x * 30)});
    }
  }
  return bitmap;
}

// --- WebP ---

Bytes animatedWebP(const std::vector<Bitmap>& frames, int frameMilliseconds, int loopCount) {
  // Needs at least one frame, since the first sets the canvas size, and the others should have
  // that size too.
  WebPAnimEncoderOptions options;
  WebPAnimEncoderOptionsInit(&options);
  options.anim_params.loop_count = loopCount;
  WebPAnimEncoder* encoder = WebPAnimEncoderNew(frames[0].width(), frames[0].height(), &options);
  WebPConfig config;
  WebPConfigInit(&config);
  config.lossless = 1;
  int timestamp = 0;
  for (const Bitmap& frame : frames) {
    WebPPicture picture;
    WebPPictureInit(&picture);
    // Selects ARGB storage, which lossless coding works from; it must be set before the pixels are
    // imported.
    picture.use_argb = 1;
    picture.width = frame.width();
    picture.height = frame.height();
    WebPPictureImportRGBA(&picture, frame.pixels().data(), static_cast<int>(frame.stride()));
    WebPAnimEncoderAdd(encoder, &picture, timestamp, &config);
    WebPPictureFree(&picture);
    timestamp += frameMilliseconds;
  }
  // A frame's time is its start, so an empty closing frame is what gives the last one its length.
  // Three frames of 100 ms start at 0, 100 and 200, and the end is marked at 300.
  WebPAnimEncoderAdd(encoder, nullptr, timestamp, nullptr);
  WebPData data;
  WebPDataInit(&data);
  WebPAnimEncoderAssemble(encoder, &data);
  Bytes out(data.bytes, data.bytes + data.size);
  WebPDataClear(&data);
  WebPAnimEncoderDelete(encoder);
  return out;
}

}  // namespace imagekit::testing
