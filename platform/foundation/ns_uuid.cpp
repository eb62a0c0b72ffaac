/*
 * Fills 16 bytes from four 32-bit random words, overwrites the version and variant bits, and
 * prints the result as 36 characters.
 */
#include "platform/foundation/ns_uuid.hpp"

#include <random>

namespace foundation {

NSUUID::NSUUID(const RandomSource& random) {
  std::random_device device;
  for (std::size_t i = 0; i < bytes_.size(); i += 4) {
    const std::uint32_t word = random ? random() : static_cast<std::uint32_t>(device());
    for (std::size_t b = 0; b < 4; ++b) {
      // Low byte first: the word 0x11223344 is stored as 44 33 22 11.
      bytes_[i + b] = static_cast<std::uint8_t>(word >> (8 * b));
    }
  }
  bytes_[6] = static_cast<std::uint8_t>((bytes_[6] & 0x0F) | 0x40);  // version 4
  // Keeps six random bits: 0xFF becomes 0xBF, so this digit is 8, 9, A or B.
  bytes_[8] = static_cast<std::uint8_t>((bytes_[8] & 0x3F) | 0x80);  // RFC 4122 variant
}

std::string NSUUID::uuidString() const {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(36);
  for (std::size_t i = 0; i < bytes_.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
    out.push_back(kDigits[bytes_[i] >> 4]);
    out.push_back(kDigits[bytes_[i] & 0x0F]);
  }
  return out;
}

}  // namespace foundation
