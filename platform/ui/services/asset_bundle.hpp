#pragma once
// The app's own bundled files (images under "assets/images/"), read from a folder on disk. The
// program sets the folder: the one that holds "assets/".
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ui {

// Assets bigger than this are refused rather than read into memory.
inline constexpr std::size_t kMaxAssetBytes = std::size_t{64} * 1024 * 1024;

// Sets the folder asset names are relative to; empty: no folder (every read fails).
void setAssetRoot(std::string root);
std::string assetRoot();

// The bytes of one asset. A name is a relative path with "/" between its parts. Throws
// runtime::ArgumentError for a name that could reach outside the folder (empty, absolute, with
// an empty, "." or ".." part, a backslash or a NUL), and runtime::StateError
// ("Unable to load asset: \"name\".") when no folder is set or the file is missing, not a plain
// file, too big or unreadable.
std::vector<std::uint8_t> readAsset(const std::string& name);

}  // namespace ui
