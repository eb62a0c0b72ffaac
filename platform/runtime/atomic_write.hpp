#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <system_error>

namespace runtime {

// Writes the bytes to a temporary file next to `path` (opened close-on-exec, so a program
// started meanwhile holds no copy), flushes it to disk, renames it over `path` and flushes the
// folder, so readers see either the old or the new content, also after a crash. The file gets
// the usual permissions of a new file (0644). On failure nothing is left behind, the old
// content stays and `error` says why.
bool writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         std::error_code& error);
bool writeFileAtomically(const std::filesystem::path& path, std::string_view text,
                         std::error_code& error);

}  // namespace runtime
