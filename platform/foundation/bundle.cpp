/*
 * Serves an app's metadata and resource files from a directory on disk. bundleWithPath reads
 * Info.json into a dictionary at creation, and the key lookups answer from that copy, while the
 * resource and asset lookups query the file system on each call. One process-wide bundle sits in a
 * slot guarded by a mutex. A bundle without a root still answers key lookups but finds no files.
 */
#include "platform/foundation/bundle.hpp"

#include <algorithm>
#include <mutex>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/property_list_serialization.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/json.hpp"

namespace foundation {
namespace {

constexpr std::size_t kMaxInfoSize = 1024 * 1024;

std::mutex& mainMutex() {
  static std::mutex m;
  return m;
}

// The result is a reference into shared state, so callers hold mainMutex() while they use it. The
// slot starts with an empty, rootless bundle, which lets mainBundle() return a non-null pointer
// before anything is set.
std::shared_ptr<const Bundle>& mainSlot() {
  static std::shared_ptr<const Bundle> slot =
      std::make_shared<const Bundle>(std::nullopt, PropertyValue::Dictionary{});
  return slot;
}

// The error_code overload turns a missing or unreadable path into false instead of an exception.
bool isRegularFile(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

}  // namespace

Bundle::Bundle(std::optional<std::filesystem::path> root, PropertyValue::Dictionary info)
    : root_(std::move(root)), info_(std::move(info)) {}

std::shared_ptr<const Bundle> Bundle::mainBundle() {
  std::lock_guard lock(mainMutex());
  // The pointer is copied before the lock is released, so a caller keeps its bundle alive even if
  // setMainBundle replaces it.
  return mainSlot();
}

void Bundle::setMainBundle(std::shared_ptr<const Bundle> bundle) {
  if (!bundle) bundle = std::make_shared<const Bundle>(std::nullopt, PropertyValue::Dictionary{});
  std::lock_guard lock(mainMutex());
  mainSlot() = std::move(bundle);
}

std::shared_ptr<const Bundle> Bundle::bundleWithPath(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_directory(path, ec)) return nullptr;
  PropertyValue::Dictionary info;
  const auto infoFile = path / "Info.json";
  // Info.json is optional: without it the bundle has an empty dictionary. One that is present but
  // cannot be loaded makes the whole call give nullptr.
  if (std::filesystem::exists(infoFile, ec)) {
    const auto bytes = FileManager::defaultManager().contentsAtPath(infoFile, kMaxInfoSize);
    if (!bytes) return nullptr;
    try {
      const auto json = runtime::json::decode(
          std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
          PropertyListSerialization::kMaxDepth);
      const auto value = PropertyListSerialization::propertyListWithJson(json);
      if (!value || !value->dictionary()) return nullptr;
      info = *value->dictionary();
    } catch (const runtime::Error&) {
      return nullptr;
    }
  }
  return std::make_shared<const Bundle>(path, std::move(info));
}

std::optional<PropertyValue> Bundle::objectForInfoDictionaryKey(std::string_view key) const {
  auto it = info_.find(key);
  if (it == info_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> Bundle::bundleIdentifier() const {
  auto value = objectForInfoDictionaryKey("CFBundleIdentifier");
  // An identifier that is not text counts as absent.
  if (!value || !value->text()) return std::nullopt;
  return *value->text();
}

std::optional<std::filesystem::path> Bundle::pathForResource(std::string_view name,
                                                             std::string_view type) const {
  // Name and type are checked separately before they are joined: "logo" and "png" give logo.png
  // directly under the root.
  if (!root_ || !isSafeFileName(name)) return std::nullopt;
  std::string file(name);
  if (!type.empty()) {
    if (!isSafeFileName(type)) return std::nullopt;
    file += ".";
    file += type;
  }
  auto path = *root_ / file;
  if (!isRegularFile(path)) return std::nullopt;
  return path;
}

std::vector<std::string> Bundle::assetNames() const {
  std::vector<std::string> names;
  if (!root_) return names;
  std::error_code ec;
  // A missing Assets directory sets ec, so the loop is skipped and the result is empty.
  for (std::filesystem::directory_iterator it(*root_ / "Assets", ec), end; !ec && it != end;
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    names.push_back(it->path().stem().string());
  }
  // Directory order is unspecified, and unique drops only neighbouring repeats, hence the sort:
  // a.png, b.png and a.jpg give a, b.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

std::optional<std::filesystem::path> Bundle::pathForAsset(std::string_view name) const {
  if (!root_ || !isSafeFileName(name)) return std::nullopt;
  std::vector<std::filesystem::path> matches;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(*root_ / "Assets", ec), end; !ec && it != end;
       it.increment(ec)) {
    // The name is compared without its last extension, so "a" matches a.png but "a.png" does not.
    if (it->is_regular_file(ec) && it->path().stem() == name) matches.push_back(it->path());
  }
  if (matches.empty()) return std::nullopt;
  // Several files of one name (a.png, a.jpg): the first by file name, so the choice is stable.
  std::sort(matches.begin(), matches.end());
  return matches.front();
}

}  // namespace foundation
