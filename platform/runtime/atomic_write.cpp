/*
 * Replaces a file's content in one step: the bytes go to a temporary file in the same folder,
 * which is then renamed over the target. The span and text overloads both end in the callback
 * overload, which does the work. Its order matters: flush, close, set permissions, rename, flush
 * the folder, so the new content takes the name only after its bytes were flushed.
 */
#include "platform/runtime/atomic_write.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace runtime {
namespace {

bool writeAll(int fd, const std::uint8_t* p, std::size_t n) {
  while (n > 0) {
    // A write may take fewer bytes than asked: with n = 10 and w = 4, the next round writes the
    // remaining 6 from p + 4.
    const ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // Zero is no error to the system, so errno is set here to give the caller a reason; looping on
    // could spin forever.
    if (w == 0) {
      errno = EIO;
      return false;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

}  // namespace

bool writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         std::error_code& error) {
  return writeFileAtomically(
      path, [bytes](const ByteWriter& write) { return write(bytes.data(), bytes.size()); }, error);
}

bool writeFileAtomically(const std::filesystem::path& path,
                         const std::function<bool(const ByteWriter& write)>& produce,
                         std::error_code& error) {
  error.clear();
  // A bare name such as "a.txt" has no parent, so the temporary file becomes "./.a.txt." plus six
  // characters.
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  const std::string pattern = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  // mkostemp overwrites the X's in place, so it needs a writable, null-terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
  if (fd < 0) {
    error = std::error_code(errno, std::generic_category());
    return false;
  }
  const std::string temp(buffer.data());
  int writeErrno = 0;
  bool ok = false;
  try {
    ok = produce([fd, &writeErrno](const std::uint8_t* bytes, std::size_t count) {
      // After one failed piece the later ones are refused, so the file never gets a gap.
      if (writeErrno != 0) return false;
      if (writeAll(fd, bytes, count)) return true;
      writeErrno = errno != 0 ? errno : EIO;
      return false;
    });
  } catch (...) {
    ok = false;
  }
  // Overrules a producer that answers true although a piece failed.
  if (writeErrno != 0) ok = false;
  if (ok && ::fsync(fd) != 0) writeErrno = errno;
  ok = ok && writeErrno == 0;
  // Nothing written wrong but the bytes not all made: the write was called off.
  int savedErrno = ok ? 0 : (writeErrno != 0 ? writeErrno : ECANCELED);
  // A close error counts only if nothing failed before, so the first cause is the one reported.
  if (::close(fd) != 0 && ok) {
    ok = false;
    savedErrno = errno;
  }
  // mkostemp makes the file private; keep the usual permissions of a newly made file (where
  // the file system has none, the file is still written).
  if (ok) (void)::chmod(temp.c_str(), 0644);
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    savedErrno = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    error = std::error_code(savedErrno != 0 ? savedErrno : EIO, std::generic_category());
    return false;
  }
  // The rename is durable only once the folder's entry is on disk too.
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

bool writeFileAtomically(const std::filesystem::path& path, std::string_view text,
                         std::error_code& error) {
  return writeFileAtomically(
      path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), error);
}

}  // namespace runtime
