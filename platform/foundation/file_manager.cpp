/*
 * Keeps the process's folder settings and does whole-file reads and writes. The settings sit in
 * one mutex-guarded record that getters copy from, so a caller's path stays valid when a setter
 * runs later. Container lookup builds on the app-group root, and both write overloads end in
 * runtime::writeFileAtomically after a check of the file name. Expected failures come back as an
 * empty optional or an error code.
 */
#include "platform/foundation/file_manager.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "platform/runtime/atomic_write.hpp"

namespace foundation {
namespace {

struct Roots {
  std::mutex mutex;
  std::optional<std::filesystem::path> appGroupRoot;
  std::optional<std::filesystem::path> home;
  std::optional<std::filesystem::path> temporary;
};

Roots& roots() {
  static Roots r;
  return r;
}

// A variable set to an empty text counts as unset.
std::optional<std::filesystem::path> fromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::filesystem::path(value);
}

}  // namespace

bool isSafeFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    if (c == '/' || c == '\\' || c == '\0') return false;
  }
  return true;
}

// Runs once, on the first defaultManager() call, so environment values are read then and later
// setter calls replace them.
FileManager::FileManager() {
  auto& r = roots();
  std::lock_guard lock(r.mutex);
  r.appGroupRoot = fromEnvironment("NIMBO_APP_GROUP_ROOT");
  r.home = fromEnvironment("NIMBO_HOME");
}

FileManager& FileManager::defaultManager() {
  static FileManager manager;
  return manager;
}

void FileManager::setAppGroupContainersRoot(std::optional<std::filesystem::path> root) {
  auto& r = roots();
  std::lock_guard lock(r.mutex);
  r.appGroupRoot = std::move(root);
}

std::optional<std::filesystem::path> FileManager::appGroupContainersRoot() const {
  auto& r = roots();
  std::lock_guard lock(r.mutex);
  return r.appGroupRoot;
}

void FileManager::setHomeDirectory(std::optional<std::filesystem::path> home) {
  auto& r = roots();
  std::lock_guard lock(r.mutex);
  r.home = std::move(home);
}

std::optional<std::filesystem::path> FileManager::homeDirectory() const {
  auto& r = roots();
  std::lock_guard lock(r.mutex);
  return r.home;
}

void FileManager::setTemporaryDirectory(std::optional<std::filesystem::path> folder) {
  auto& r = roots();
  std::lock_guard lock(r.mutex);
  r.temporary = std::move(folder);
}

std::filesystem::path FileManager::temporaryDirectory() const {
  {
    auto& r = roots();
    std::lock_guard lock(r.mutex);
    if (r.temporary) return *r.temporary;
  }
  // Reached with the lock released; the error_code overload does not throw on a bad system
  // setting, and /tmp stands in.
  std::error_code ec;
  auto folder = std::filesystem::temp_directory_path(ec);
  return ec ? std::filesystem::path("/tmp") : folder;
}

std::optional<std::filesystem::path> FileManager::containerURLForSecurityApplicationGroupIdentifier(
    std::string_view groupIdentifier) const {
  // The name check comes first because it refuses an empty identifier, on which front() would be
  // undefined.
  if (!isSafeFileName(groupIdentifier) || groupIdentifier.front() == '.') return std::nullopt;
  const auto root = appGroupContainersRoot();
  if (!root) return std::nullopt;
  std::filesystem::path container = *root / std::string(groupIdentifier);
  std::error_code ec;
  if (!std::filesystem::is_directory(container, ec)) return std::nullopt;
  return container;
}

bool FileManager::writeAtomically(const std::filesystem::path& path, const Data& data,
                                  std::error_code& error) const {
  return writeAtomically(
      path, [&data](const runtime::ByteWriter& write) { return write(data.data(), data.size()); },
      error);
}

bool FileManager::writeAtomically(
    const std::filesystem::path& path,
    const std::function<bool(const runtime::ByteWriter& write)>& produce,
    std::error_code& error) const {
  error.clear();
  // Only the last path component is checked: "a/b.txt" passes, while "a/" (empty file name) and
  // "a/.." are refused before anything is written.
  if (!isSafeFileName(path.filename().string())) {
    error = std::make_error_code(std::errc::invalid_argument);
    return false;
  }
  return runtime::writeFileAtomically(path, produce, error);
}

std::optional<Data> FileManager::contentsAtPath(const std::filesystem::path& path,
                                                std::size_t maxSize) const {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  // Folders and devices are refused here, and an oversized file before any of it is read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<std::uint64_t>(st.st_size) > maxSize) {
    ::close(fd);
    return std::nullopt;
  }
  Data out;
  std::uint8_t chunk[16384];
  for (;;) {
    const ssize_t r = ::read(fd, chunk, sizeof chunk);
    if (r < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    if (r == 0) break;
    // The file can grow after fstat, so the limit is checked again for each chunk. With a limit of
    // 20000 and a file that grew from 10000 to 30000 bytes, a full first chunk of 16384 fits and
    // the next one ends the read with none.
    if (out.size() + static_cast<std::size_t>(r) > maxSize) {
      ::close(fd);
      return std::nullopt;
    }
    out.insert(out.end(), chunk, chunk + r);
  }
  ::close(fd);
  return out;
}

}  // namespace foundation
