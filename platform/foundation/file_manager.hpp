#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <system_error>

#include "platform/foundation/property_value.hpp"
#include "platform/runtime/atomic_write.hpp"

namespace foundation {

// File-system services of the platform. Where the containers lie is a setting of the process:
// the app-group root holds one folder per app group the process may use (made by whoever
// installs the app: the host or a runner), and the home folder holds the process's own data.
// Both start from the environment variables NIMBO_APP_GROUP_ROOT and NIMBO_HOME when set.
// Thread-safe.
class FileManager {
 public:
  static FileManager& defaultManager();

  void setAppGroupContainersRoot(std::optional<std::filesystem::path> root);
  std::optional<std::filesystem::path> appGroupContainersRoot() const;
  void setHomeDirectory(std::optional<std::filesystem::path> home);
  std::optional<std::filesystem::path> homeDirectory() const;
  // The process's own folder for files it needs only while it runs; unset: the system's
  // temporary folder.
  void setTemporaryDirectory(std::optional<std::filesystem::path> folder);
  std::filesystem::path temporaryDirectory() const;

  // The container folder of an app group: <root>/<identifier> when the root is set and that
  // folder exists. An identifier that is empty, starts with ".", or holds "/", "\" or a NUL has
  // no container. Absent is a normal outcome.
  std::optional<std::filesystem::path> containerURLForSecurityApplicationGroupIdentifier(
      std::string_view groupIdentifier) const;

  // Writes the bytes to a temporary file next to `path`, flushes it and renames it over `path`,
  // so readers see either the old or the new content. On failure nothing is left behind and the
  // old content stays.
  bool writeAtomically(const std::filesystem::path& path, const Data& data,
                       std::error_code& error) const;
  // The same for bytes made as they are written (runtime::writeFileAtomically's producer).
  bool writeAtomically(const std::filesystem::path& path,
                       const std::function<bool(const runtime::ByteWriter& write)>& produce,
                       std::error_code& error) const;

  // The file's bytes; none when it cannot be read or is larger than maxSize.
  std::optional<Data> contentsAtPath(const std::filesystem::path& path,
                                     std::size_t maxSize = kDefaultMaxRead) const;

  static constexpr std::size_t kDefaultMaxRead = 64u * 1024u * 1024u;

 private:
  FileManager();
};

// True for a text that may name one entry inside a folder: not empty, not "." or "..", no "/",
// "\" or NUL.
bool isSafeFileName(std::string_view name);

}  // namespace foundation
