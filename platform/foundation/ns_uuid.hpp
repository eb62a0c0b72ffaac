#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace foundation {

// A random (version 4) UUID. The random source is injectable; empty uses the system's random
// device.
class NSUUID {
 public:
  using RandomSource = std::function<std::uint32_t()>;

  explicit NSUUID(const RandomSource& random = {});
  // The canonical text form in upper case: 8-4-4-4-12 hexadecimal digits.
  std::string uuidString() const;
  const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }

 private:
  std::array<std::uint8_t, 16> bytes_{};
};

}  // namespace foundation
