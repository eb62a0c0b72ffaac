#pragma once
// What the fuzz targets that read files share: a failed promise stops the run, and a folder of
// the process's own for the files an input becomes.
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

extern char** environ;

namespace fuzz {

inline void check(bool condition) {
  if (!condition) std::abort();
}

namespace detail {

// Removes the folder once this process has ended, however it ends. libFuzzer leaves by exit()
// after -max_total_time or -runs, which runs destructors, but by _Exit() after a crash, a
// time-out or the memory limit, and a killed process runs nothing: so the removal is left to a
// shell of its own that waits on a pipe only this process holds open. The pipe's end closes
// with the process, whatever ends it; the shell then removes the folder. It runs in a session of
// its own so that the terminal's Ctrl-C, which stops the fuzzer, does not stop it too.
inline void removeAfterExit(const std::filesystem::path& folder) {
  int ends[2];
  // Close-on-exec: no program this process starts holds the pipe open past its end.
  if (pipe2(ends, O_CLOEXEC) != 0) std::abort();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  // Nothing is ever written: the read returns at the end of the pipe.
  const char* argv[] = {"sh", "-c", "read -r _; rm -rf -- \"$1\"", "sh", folder.c_str(), nullptr};
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, "/bin/sh", &actions, &attributes, const_cast<char* const*>(argv), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(ends[0]);
  if (spawned != 0) std::abort();
  // ends[1] stays open for the life of the process.
}

struct Scratch {
  std::filesystem::path path;
  explicit Scratch(std::filesystem::path folder) : path(std::move(folder)) {
    removeAfterExit(path);
  }
  // A normal exit removes it at once, so that whoever started the fuzzer finds it gone.
  ~Scratch() {
    std::error_code error;
    std::filesystem::remove_all(path, error);
  }
};

}  // namespace detail

// A folder named for the target and the process, emptied by the caller for each input and
// removed when the process ends: in shared memory where the system has it, so that writing and
// syncing the files of an input (a settings database among them) costs no disk, else under the
// temporary folder.
inline const std::filesystem::path& scratchFolder(std::string_view target) {
  static const detail::Scratch scratch([&] {
    std::error_code error;
    const std::filesystem::path shm = "/dev/shm";
    const auto base = std::filesystem::is_directory(shm, error) && access(shm.c_str(), W_OK) == 0
                          ? shm
                          : std::filesystem::temp_directory_path();
    return base / ("nimbo-" + std::string(target) + "-" + std::to_string(getpid()));
  }());
  return scratch.path;
}

// Makes the file (and its folders) hold exactly `bytes`.
inline void writeFile(const std::filesystem::path& file, std::string_view bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace fuzz
