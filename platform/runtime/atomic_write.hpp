#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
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
// The same for bytes made as they are written: `produce` hands them to the writer piece by piece
// (so a large file is never held whole) and answers whether it made them all. A false from it,
// or a piece that cannot be written (the writer then answers false), fails the write as above.
using ByteWriter = std::function<bool(const std::uint8_t* bytes, std::size_t count)>;
bool writeFileAtomically(const std::filesystem::path& path,
                         const std::function<bool(const ByteWriter& write)>& produce,
                         std::error_code& error);

}  // namespace runtime
