#pragma once

#include <filesystem>
#include <optional>

namespace foundation {

// An advisory lock on a folder, held by this process until the lock goes (or the process ends,
// however it ends). Another process, or another lock of this one, cannot take it meanwhile: so a
// folder whose lock can be taken has no live writer.
class FolderLock {
 public:
  // None when the folder cannot be opened or another holder has it.
  static std::optional<FolderLock> tryLock(const std::filesystem::path& folder);

  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

 private:
  explicit FolderLock(int descriptor) : descriptor_(descriptor) {}
  int descriptor_ = -1;
};

}  // namespace foundation
