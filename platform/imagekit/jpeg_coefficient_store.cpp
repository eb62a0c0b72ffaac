#include "platform/imagekit/jpeg_coefficient_store.hpp"

#include <jerror.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "platform/imagekit/coder_support.hpp"

// libjpeg calls these through its memory manager's method pointers, from C; its error exit jumps
// out of them. They keep no C++ objects, and all they own is plain memory the store frees when
// libjpeg frees the picture's pool.

namespace imagekit::detail {

// One whole-picture coefficient array: each row of blocks packed on its own, and a window of
// unpacked rows, where libjpeg reads and writes.
struct PackedBlockArray {
  JDIMENSION rows;
  JDIMENSION blocksPerRow;
  JDIMENSION maxAccess;
  boolean preZero;
  // Per row: its packed bytes (none while the row is all zero), how many, and room for how many.
  std::uint8_t** packed;
  std::uint32_t* packedSize;
  std::uint32_t* capacity;
  // The unpacked rows [windowStart, windowStart + windowRows), from libjpeg's pool.
  JBLOCKARRAY window;
  JDIMENSION windowStart;
  JDIMENSION windowRows;
  bool windowWritten;
  // Room to pack one row in before it is copied to its own bytes.
  std::uint8_t* scratch;
  PackedBlockArray* next;
};

namespace {

constexpr int kBlockCoefficients = DCTSIZE2;
constexpr std::size_t kRawBlockBytes = sizeof(JBLOCK);
// A block packed: a count byte, then (up to eight nonzero coefficients) their positions, or a
// 64-bit mask of them, then their values, 1 to 3 bytes each. A block that would take more is kept
// as it is, after a marker.
constexpr std::uint8_t kRawBlock = 0xFF;
constexpr std::size_t kMostPackedBlock = 1 + kRawBlockBytes;
constexpr std::size_t kMostBlockWhilePacking = 1 + 8 + 3 * kBlockCoefficients;
constexpr int kMostListed = 8;
// What a row costs in the store's tables (its pointer, size and room).
constexpr std::uint64_t kRowTables = sizeof(std::uint8_t*) + 2 * sizeof(std::uint32_t);
// What a row's own allocation costs the allocator beyond its bytes.
constexpr std::uint32_t kAllocationOverhead = 16;
// libjpeg asks for windows of five rows of iMCUs in a progressive file (for its block smoothing).
constexpr std::uint64_t kWindowIMCURows = 5;

JpegCoefficientStore* storeOf(j_common_ptr info) {
  return static_cast<JpegCoefficientStore*>(info->client_data);
}

// A value as 1 to 3 bytes of 7 bits, its sign folded into the lowest bit (-64 ... 63 take one).
std::uint8_t* putValue(std::uint8_t* out, JCOEF coefficient) {
  const int value = coefficient;
  auto folded = static_cast<std::uint32_t>((value << 1) ^ (value >> 31)) & 0xFFFFu;
  while (folded >= 0x80) {
    *out++ = static_cast<std::uint8_t>(folded | 0x80);
    folded >>= 7;
  }
  *out++ = static_cast<std::uint8_t>(folded);
  return out;
}

const std::uint8_t* getValue(const std::uint8_t* in, JCOEF* coefficient) {
  std::uint32_t folded = 0;
  int shift = 0;
  std::uint8_t byte = 0;
  do {
    byte = *in++;
    folded |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
    shift += 7;
  } while ((byte & 0x80) != 0);
  *coefficient = static_cast<JCOEF>(static_cast<int>(folded >> 1) ^ -static_cast<int>(folded & 1));
  return in;
}

// Which of the block's coefficients are not zero, a bit each, four at a time: most of a
// photograph's blocks are zero but for a few low frequencies.
std::uint64_t nonzeroMask(const JCOEF* block) {
  static_assert(sizeof(JCOEF) == 2);
  // Gathers the lowest bit of each 16-bit lane into bits 48 to 51.
  constexpr std::uint64_t kLaneBits = 0x0001000100010001ull;
  constexpr std::uint64_t kGather = (1ull << 48) | (1ull << 33) | (1ull << 18) | (1ull << 3);
  std::uint64_t mask = 0;
  for (int w = 0; w < kBlockCoefficients / 4; ++w) {
    // Read in place: a copy of the block first would stall each read behind its wider writes.
    std::uint64_t t = 0;
    std::memcpy(&t, block + 4 * w, sizeof t);
    if (t == 0) continue;
    t |= t >> 8;
    t |= t >> 4;
    t |= t >> 2;
    t |= t >> 1;
    mask |= (((t & kLaneBits) * kGather) >> 48 & 0xF) << (4 * w);
  }
  return mask;
}

// The bits set, without the library call the compiler makes of std::popcount for a machine it
// does not know has the instruction.
int bitCount(std::uint64_t bits) {
  bits -= (bits >> 1) & 0x5555555555555555ull;
  bits = (bits & 0x3333333333333333ull) + ((bits >> 2) & 0x3333333333333333ull);
  bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<int>((bits * 0x0101010101010101ull) >> 56);
}

std::uint8_t* packBlock(const JCOEF* block, std::uint8_t* out) {
  const std::uint64_t mask = nonzeroMask(block);
  const int count = bitCount(mask);
  std::uint8_t* at = out;
  *at++ = static_cast<std::uint8_t>(count);
  if (count == 0) return at;
  if (count <= kMostListed) {
    for (std::uint64_t m = mask; m != 0; m &= m - 1) {
      *at++ = static_cast<std::uint8_t>(std::countr_zero(m));
    }
  } else {
    std::memcpy(at, &mask, sizeof mask);
    at += sizeof mask;
  }
  for (std::uint64_t m = mask; m != 0; m &= m - 1) at = putValue(at, block[std::countr_zero(m)]);
  if (static_cast<std::size_t>(at - out) <= kMostPackedBlock) return at;
  out[0] = kRawBlock;
  std::memcpy(out + 1, block, kRawBlockBytes);
  return out + kMostPackedBlock;
}

const std::uint8_t* unpackBlock(const std::uint8_t* in, JCOEF* block) {
  const std::uint8_t count = *in++;
  if (count == kRawBlock) {
    std::memcpy(block, in, kRawBlockBytes);
    return in + kRawBlockBytes;
  }
  // A copy of a fixed size compiles to a few wide stores (a memset of 128 bytes to a slow
  // string instruction).
  static constexpr JBLOCK kZeroBlock = {};
  std::memcpy(block, kZeroBlock, kRawBlockBytes);
  if (count == 0) return in;
  std::uint8_t positions[kBlockCoefficients];
  if (count <= kMostListed) {
    std::memcpy(positions, in, count);
    in += count;
  } else {
    std::uint64_t mask = 0;
    std::memcpy(&mask, in, sizeof mask);
    in += sizeof mask;
    int listed = 0;
    for (std::uint64_t m = mask; m != 0; m &= m - 1) {
      positions[listed++] = static_cast<std::uint8_t>(std::countr_zero(m));
    }
  }
  for (int i = 0; i < count; ++i) in = getValue(in, &block[positions[i]]);
  return in;
}

void loadRow(PackedBlockArray* array, JDIMENSION row, JBLOCKROW target) {
  const std::uint8_t* in = array->packed[row];
  if (in == nullptr) {
    std::memset(target, 0, std::size_t{array->blocksPerRow} * kRawBlockBytes);
    return;
  }
  for (JDIMENSION b = 0; b < array->blocksPerRow; ++b) in = unpackBlock(in, target[b]);
}

void storeRow(j_common_ptr info, PackedBlockArray* array, JDIMENSION row, JBLOCKROW source) {
  JpegCoefficientStore* store = storeOf(info);
  std::uint8_t* end = array->scratch;
  bool allZero = true;
  for (JDIMENSION b = 0; b < array->blocksPerRow; ++b) {
    std::uint8_t* next = packBlock(source[b], end);
    allZero = allZero && next - end == 1;
    end = next;
  }
  const auto size = allZero ? 0u : static_cast<std::uint32_t>(end - array->scratch);
  if (size > array->capacity[row]) {
    // Rows fill up scan by scan: room for an eighth more keeps most from moving again.
    const std::uint32_t capacity = size + size / 8;
    const std::uint32_t before =
        array->capacity[row] == 0 ? 0 : array->capacity[row] + kAllocationOverhead;
    auto* grown = static_cast<std::uint8_t*>(std::realloc(array->packed[row], capacity));
    if (grown == nullptr) ERREXIT1(info, JERR_OUT_OF_MEMORY, 50);
    store->bytes += capacity + kAllocationOverhead - before;
    store->peakBytes = std::max(store->peakBytes, store->bytes);
    array->packed[row] = grown;
    array->capacity[row] = capacity;
    if (store->bytes > store->limit) {
      store->overLimit = true;
      ERREXIT1(info, JERR_OUT_OF_MEMORY, 51);
    }
  }
  if (size > 0) std::memcpy(array->packed[row], array->scratch, size);
  array->packedSize[row] = size;
  if (size == 0 && array->packed[row] != nullptr) {
    // An all-zero row reads as zeros without bytes of its own.
    std::free(array->packed[row]);
    store->bytes -= array->capacity[row] + kAllocationOverhead;
    array->packed[row] = nullptr;
    array->capacity[row] = 0;
  }
}

void releaseArrays(JpegCoefficientStore* store) {
  for (PackedBlockArray* array = store->arrays; array != nullptr; array = array->next) {
    if (array->packed == nullptr) continue;
    for (JDIMENSION row = 0; row < array->rows; ++row) std::free(array->packed[row]);
    array->packed = nullptr;
  }
  // The arrays themselves lie in libjpeg's pool, which it frees next.
  store->arrays = nullptr;
  store->bytes = 0;
}

jvirt_barray_ptr requestArray(j_common_ptr info, int pool, boolean preZero, JDIMENSION blocksPerRow,
                              JDIMENSION rows, JDIMENSION maxAccess) {
  if (pool != JPOOL_IMAGE) ERREXIT1(info, JERR_BAD_POOL_ID, pool);
  JpegCoefficientStore* store = storeOf(info);
  auto* array = static_cast<PackedBlockArray*>(
      (*info->mem->alloc_small)(info, JPOOL_IMAGE, sizeof(PackedBlockArray)));
  std::memset(array, 0, sizeof *array);
  array->rows = rows;
  array->blocksPerRow = blocksPerRow;
  array->maxAccess = std::min(maxAccess, rows);
  array->preZero = preZero;
  array->next = store->arrays;
  store->arrays = array;
  // libjpeg hands the pointer back only to the store's own methods.
  return reinterpret_cast<jvirt_barray_ptr>(array);
}

void realizeArrays(j_common_ptr info) {
  JpegCoefficientStore* store = storeOf(info);
  for (PackedBlockArray* array = store->arrays; array != nullptr; array = array->next) {
    if (array->window != nullptr) continue;
    const std::size_t rows = array->rows;
    array->packed = static_cast<std::uint8_t**>(
        (*info->mem->alloc_large)(info, JPOOL_IMAGE, rows * sizeof(std::uint8_t*)));
    array->packedSize = static_cast<std::uint32_t*>(
        (*info->mem->alloc_large)(info, JPOOL_IMAGE, rows * sizeof(std::uint32_t)));
    array->capacity = static_cast<std::uint32_t*>(
        (*info->mem->alloc_large)(info, JPOOL_IMAGE, rows * sizeof(std::uint32_t)));
    std::memset(array->packed, 0, rows * sizeof(std::uint8_t*));
    std::memset(array->packedSize, 0, rows * sizeof(std::uint32_t));
    std::memset(array->capacity, 0, rows * sizeof(std::uint32_t));
    array->scratch = static_cast<std::uint8_t*>((*info->mem->alloc_large)(
        info, JPOOL_IMAGE, std::size_t{array->blocksPerRow} * kMostBlockWhilePacking));
    array->window = (*info->mem->alloc_barray)(info, JPOOL_IMAGE, array->blocksPerRow,
                                               std::max<JDIMENSION>(array->maxAccess, 1));
    array->windowStart = 0;
    array->windowRows = 0;
    array->windowWritten = false;
  }
  (*store->baseRealize)(info);
}

JBLOCKARRAY accessArray(j_common_ptr info, jvirt_barray_ptr pointer, JDIMENSION startRow,
                        JDIMENSION rowCount, boolean writable) {
  auto* array = reinterpret_cast<PackedBlockArray*>(pointer);
  const JDIMENSION endRow = startRow + rowCount;
  if (endRow > array->rows || endRow < startRow || rowCount > array->maxAccess ||
      array->window == nullptr) {
    ERREXIT(info, JERR_BAD_VIRTUAL_ACCESS);
  }
  if (startRow < array->windowStart || endRow > array->windowStart + array->windowRows) {
    if (array->windowWritten) {
      for (JDIMENSION i = 0; i < array->windowRows; ++i) {
        storeRow(info, array, array->windowStart + i, array->window[i]);
      }
    }
    // Rows are read and written top down, a few at a time: the window holds just those asked
    // for, so that they are packed while libjpeg's writes to them are still in the cache.
    array->windowStart = startRow;
    array->windowRows = std::min(array->maxAccess, array->rows - startRow);
    array->windowWritten = false;
    for (JDIMENSION i = 0; i < array->windowRows; ++i) {
      loadRow(array, array->windowStart + i, array->window[i]);
    }
  }
  if (writable) array->windowWritten = true;
  return array->window + (startRow - array->windowStart);
}

void freePool(j_common_ptr info, int pool) {
  JpegCoefficientStore* store = storeOf(info);
  if (pool == JPOOL_IMAGE) releaseArrays(store);
  (*store->baseFreePool)(info, pool);
}

void selfDestruct(j_common_ptr info) {
  JpegCoefficientStore* store = storeOf(info);
  releaseArrays(store);
  (*store->baseSelfDestruct)(info);
}

}  // namespace

void installCoefficientStore(j_decompress_ptr info, JpegCoefficientStore* store) {
  jpeg_memory_mgr* memory = info->mem;
  store->baseRealize = memory->realize_virt_arrays;
  store->baseFreePool = memory->free_pool;
  store->baseSelfDestruct = memory->self_destruct;
  info->client_data = store;
  memory->request_virt_barray = requestArray;
  memory->realize_virt_arrays = realizeArrays;
  memory->access_virt_barray = accessArray;
  memory->free_pool = freePool;
  memory->self_destruct = selfDestruct;
}

std::uint64_t coefficientStoreBaseMemory(j_decompress_ptr info) {
  if (!jpeg_has_multiple_scans(info)) return 0;
  std::uint64_t rows = 0;
  std::uint64_t windows = 0;
  std::uint64_t widest = 0;
  for (int c = 0; c < info->num_components; ++c) {
    const jpeg_component_info& component = info->comp_info[c];
    // libjpeg rounds each array up to whole groups of sampling factors.
    const std::uint64_t across =
        std::uint64_t{component.width_in_blocks} + static_cast<unsigned>(component.h_samp_factor);
    const std::uint64_t down =
        std::uint64_t{component.height_in_blocks} + static_cast<unsigned>(component.v_samp_factor);
    rows = sum(rows, down);
    windows = sum(windows,
                  product(across, kWindowIMCURows * static_cast<unsigned>(component.v_samp_factor),
                          kRawBlockBytes));
    widest = std::max(widest, across);
  }
  return sum(sum(product(rows, kRowTables), windows), product(widest, kMostBlockWhilePacking));
}

}  // namespace imagekit::detail
