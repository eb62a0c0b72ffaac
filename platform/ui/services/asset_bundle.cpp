/*
 * Loads whole asset files from one process-wide root folder. readAsset checks the name purely as
 * text, joins it to the root, then checks the file's kind and size before allocating memory for
 * it. The checks on the root and the file all end in the same StateError, so a caller can't tell a
 * missing file from one that is too big.
 */
#include "platform/ui/services/asset_bundle.hpp"

#include <filesystem>
#include <fstream>
#include <string_view>

#include "platform/runtime/errors.hpp"

namespace ui {

namespace {

std::string& rootSlot() {
  static std::string root;
  return root;
}

void checkName(const std::string& name) {
  if (name.empty()) throw runtime::ArgumentError("an asset name must not be empty");
  if (name.find('\0') != std::string::npos || name.find('\\') != std::string::npos)
    throw runtime::ArgumentError("invalid asset name");
  if (name.front() == '/') throw runtime::ArgumentError("an asset name must be relative");
  std::string_view rest = name;
  // Checks the parts between slashes one by one. "a//b" and "a/" both yield an empty part; the
  // last part has no slash after it and ends the loop once checked.
  while (true) {
    auto slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    if (part.empty() || part == "." || part == "..")
      throw runtime::ArgumentError("invalid asset name");
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
}

[[noreturn]] void unableToLoad(const std::string& name) {
  throw runtime::StateError("Unable to load asset: \"" + name + "\".");
}

}  // namespace

void setAssetRoot(std::string root) { rootSlot() = std::move(root); }

std::string assetRoot() { return rootSlot(); }

std::vector<std::uint8_t> readAsset(const std::string& name) {
  checkName(name);
  const std::string& root = rootSlot();
  if (root.empty()) unableToLoad(name);
  std::filesystem::path path = std::filesystem::path(root) / name;
  // With an error code the filesystem calls report failure through it instead of throwing their
  // own exception type.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) unableToLoad(name);
  auto size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxAssetBytes) unableToLoad(name);
  std::ifstream file(path, std::ios::binary);
  if (!file) unableToLoad(name);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  // An empty file passes: zero bytes are read, peek meets the end at once, and the result is an
  // empty vector.
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file that changed size while being read is as good as unreadable.
  if (file.gcount() != static_cast<std::streamsize>(bytes.size()) || file.peek() != EOF)
    unableToLoad(name);
  return bytes;
}

}  // namespace ui
