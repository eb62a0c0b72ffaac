#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

namespace foundation {

// A file's bytes mapped read-only into memory: the pages come from the file as they are read and
// count as the file's, not as memory the process wrote. Immutable; safe to share between threads.
class MappedFile {
 public:
  // None when the file cannot be opened or mapped, is empty, or is larger than maxSize.
  static std::shared_ptr<const MappedFile> open(const std::filesystem::path& path,
                                                std::size_t maxSize);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  std::span<const std::uint8_t> bytes() const { return {data_, size_}; }

 private:
  MappedFile(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  const std::uint8_t* data_;
  std::size_t size_;
};

}  // namespace foundation
