#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace foundation {

// A random (version 4) UUID. Values compare by their bytes.
class UUID {
 public:
  // 64 random bits at a call; the process's generator when none is set.
  using RandomSource = std::function<std::uint64_t()>;

  // A new random UUID from the current source.
  UUID();
  // A new random UUID from `random`; an empty source is the current one.
  explicit UUID(const RandomSource& random);
  // Tests make UUIDs predictable with a source of their own; none returns to the process's.
  static void setRandomSource(RandomSource source);

  // "E621E1F8-C36C-495A-93FC-0C247A3E6E5F" (upper-case, as the platform writes it).
  std::string uuidString() const;
  const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }

  friend bool operator==(const UUID&, const UUID&) = default;

 private:
  std::array<std::uint8_t, 16> bytes_{};
};

}  // namespace foundation
