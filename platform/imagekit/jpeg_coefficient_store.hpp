#pragma once

// The JPEG coder's store of DCT coefficients; not part of the library's interface.
//
// A file of several scans (a progressive one) is decoded from all of its coefficients: libjpeg
// keeps them in a whole-picture array, two bytes each (128 bytes a block), until the last scan is
// read. Most coefficients of a photograph are zero, so the store keeps each row of blocks packed
// (the nonzero coefficients and where they stand) and unpacks only the rows libjpeg is working
// on: a 3000 x 4500 poster whose coefficients would take 40 MB is read in about 3 MB.

// jpeglib.h needs size_t and FILE declared first.
// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <cstdint>

namespace imagekit::detail {

struct PackedBlockArray;

// Installed on a decompressor, the store takes over libjpeg's whole-picture coefficient arrays.
// It lives as long as the decompressor. Plain data: libjpeg's error exits jump over it.
struct JpegCoefficientStore {
  // The most the packed rows may take together. How much they need shows only as the scans fill
  // them: one that would pass it fails the decode (out of memory) with overLimit set.
  std::uint64_t limit = 0;
  bool overLimit = false;
  // What they take now, and the most they took.
  std::uint64_t bytes = 0;
  std::uint64_t peakBytes = 0;

  // The memory manager's methods the store stands in front of.
  void (*baseRealize)(j_common_ptr) = nullptr;
  void (*baseFreePool)(j_common_ptr, int) = nullptr;
  void (*baseSelfDestruct)(j_common_ptr) = nullptr;
  PackedBlockArray* arrays = nullptr;
};

// Puts the store in front of the decompressor's memory manager (right after
// jpeg_create_decompress; the decompressor's client_data becomes the store's).
void installCoefficientStore(j_decompress_ptr info, JpegCoefficientStore* store);

// What the store takes for the picture whose header `info` has read, whatever its coefficients:
// the rows being worked on and its bookkeeping. The packed rows come on top, within the store's
// limit. Zero for a file of one scan, which needs no whole-picture array.
std::uint64_t coefficientStoreBaseMemory(j_decompress_ptr info);

}  // namespace imagekit::detail
