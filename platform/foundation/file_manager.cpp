#include "platform/foundation/file_manager.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace foundation {
namespace {

struct Roots {
  std::mutex mutex;
  std::optional<std::filesystem::path> appGroupRoot;
  std::optional<std::filesystem::path> home;
};

Roots& roots() {
  static Roots r;
  return r;
}

std::optional<std::filesystem::path> fromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::filesystem::path(value);
}

bool writeAll(int fd, const std::uint8_t* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

}  // namespace

bool isSafeFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    if (c == '/' || c == '\\' || c == '\0') return false;
  }
  return true;
}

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

std::optional<std::filesystem::path> FileManager::containerURLForSecurityApplicationGroupIdentifier(
    std::string_view groupIdentifier) const {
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
  error.clear();
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  const std::string name = path.filename().string();
  if (!isSafeFileName(name)) {
    error = std::make_error_code(std::errc::invalid_argument);
    return false;
  }
  std::string pattern = (folder / ("." + name + ".XXXXXX")).string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
  if (fd < 0) {
    error = std::error_code(errno, std::generic_category());
    return false;
  }
  const std::string temp(buffer.data());
  bool ok = writeAll(fd, data.data(), data.size());
  if (ok && ::fsync(fd) != 0) ok = false;
  int savedErrno = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    savedErrno = errno;
  }
  // mkstemp makes the file private; the settings and hand-over files are the app's own anyway,
  // but keep the usual permissions of a newly made file.
  if (ok) ::chmod(temp.c_str(), 0644);
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    savedErrno = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    error = std::error_code(savedErrno ? savedErrno : EIO, std::generic_category());
    return false;
  }
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

std::optional<Data> FileManager::contentsAtPath(const std::filesystem::path& path,
                                                std::size_t maxSize) const {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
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
