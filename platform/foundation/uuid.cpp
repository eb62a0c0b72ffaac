/*
 * Builds UUIDs from two 64-bit draws, then sets the version and variant bits over them. A draw
 * comes from the caller's source, else from the process-wide custom one, else from an engine
 * seeded on first use; the last two sit behind one mutex.
 */
#include "platform/foundation/uuid.hpp"

#include <mutex>
#include <random>

#include "platform/runtime/hex.hpp"

namespace foundation {
namespace {

std::mutex& sourceMutex() {
  static std::mutex mutex;
  return mutex;
}

UUID::RandomSource& customSource() {
  static UUID::RandomSource source;
  return source;
}

std::uint64_t nextRandom() {
  std::lock_guard lock(sourceMutex());
  // The source runs with the mutex held, so it must not make a default UUID or call
  // setRandomSource itself: that would lock the same mutex twice.
  if (customSource()) return customSource()();
  static std::mt19937_64 engine{[] {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
  }()};
  return engine();
}

}  // namespace

UUID::UUID() : UUID(RandomSource()) {}

UUID::UUID(const RandomSource& random) {
  for (int half = 0; half < 2; ++half) {
    std::uint64_t bits = random ? random() : nextRandom();
    for (int i = 0; i < 8; ++i) {
      bytes_[static_cast<std::size_t>(half * 8 + i)] =
          static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    }
  }
  // Version 4 goes in the high half of byte 6 and the variant in the top two bits of byte 8: 0xFF
  // becomes 0x4F and 0xBF. This must follow the fill, which would overwrite it.
  bytes_[6] = static_cast<std::uint8_t>((bytes_[6] & 0x0F) | 0x40);
  bytes_[8] = static_cast<std::uint8_t>((bytes_[8] & 0x3F) | 0x80);
}

void UUID::setRandomSource(RandomSource source) {
  std::lock_guard lock(sourceMutex());
  customSource() = std::move(source);
}

std::string UUID::uuidString() const {
  std::string out = runtime::hexEncode(bytes_, runtime::HexCase::upper);
  // Positions count the dashes already inserted, so they must go in ascending order.
  for (std::size_t at : {8, 13, 18, 23}) out.insert(at, 1, '-');
  return out;
}

}  // namespace foundation
