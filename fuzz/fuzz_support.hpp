#pragma once
// What the fuzz targets that read files share: a failed promise stops the run, and a folder of
// the process's own for the files an input becomes.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace fuzz {

inline void check(bool condition) {
  if (!condition) std::abort();
}

// A folder named for the target and the process, emptied by the caller for each input: in
// shared memory where the system has it, so that writing and syncing the files of an input
// (a settings database among them) costs no disk, else under the temporary folder.
inline const std::filesystem::path& scratchFolder(std::string_view target) {
  static const std::filesystem::path path = [&] {
    std::error_code error;
    const std::filesystem::path shm = "/dev/shm";
    const auto base = std::filesystem::is_directory(shm, error) && access(shm.c_str(), W_OK) == 0
                          ? shm
                          : std::filesystem::temp_directory_path();
    return base / ("nimbo-" + std::string(target) + "-" + std::to_string(getpid()));
  }();
  return path;
}

// Makes the file (and its folders) hold exactly `bytes`.
inline void writeFile(const std::filesystem::path& file, std::string_view bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace fuzz
