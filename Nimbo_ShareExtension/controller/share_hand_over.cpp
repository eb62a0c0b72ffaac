#include "Nimbo_ShareExtension/controller/share_hand_over.hpp"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/folder_lock.hpp"
#include "platform/runtime/percent_encoding.hpp"

namespace share {

std::optional<foundation::URL> handOverURL(
    std::string_view appHost, const std::vector<std::pair<std::string, std::string>>& query) {
  std::string text = "tavlin://" + std::string(appHost) + std::string(kNewTopicPath);
  bool first = true;
  for (const auto& [name, value] : query) {
    text += first ? "?" : "&";
    first = false;
    text += runtime::percentEncode(name, runtime::percent_sets::kUnreserved);
    text += "=";
    text += runtime::percentEncode(value, runtime::percent_sets::kUnreserved);
  }
  auto url = foundation::URL::URLWithString(text);
  if (!url || url->scheme() != "tavlin" || url->host().empty()) return std::nullopt;
  return url;
}

namespace {

constexpr std::string_view kStagingSuffix = ".partial";

// Where a hand-over is written before it takes its key's name: hidden, and never a key.
std::string stagingName(const std::string& key) { return "." + key + std::string(kStagingSuffix); }

// Removes what hand-overs ended half way left behind: staging folders no live extension holds.
// Folders under a key's name are the host application's and stay.
void sweepStagingFolders(const std::filesystem::path& folders) {
  std::error_code ec;
  std::vector<std::filesystem::path> stale;
  for (std::filesystem::directory_iterator it(folders, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= kStagingSuffix.size() + 1 || name.front() != '.' ||
        !name.ends_with(kStagingSuffix) || !it->is_directory(ec)) {
      continue;
    }
    if (foundation::FolderLock::tryLock(it->path())) stale.push_back(it->path());
  }
  for (const auto& path : stale) {
    std::error_code removeError;
    std::filesystem::remove_all(path, removeError);
  }
}

}  // namespace

std::optional<std::string> saveSharedImages(
    const std::vector<std::shared_ptr<const ShareImage>>& images,
    const std::optional<std::filesystem::path>& container,
    const foundation::UUID::RandomSource& random) {
  if (!container) return std::nullopt;
  std::string key = foundation::UUID(random).uuidString();
  std::transform(key.begin(), key.end(), key.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const auto folders = *container / std::string(kShareImagesFolder);
  std::error_code ec;
  std::filesystem::create_directories(folders, ec);
  if (ec || !std::filesystem::is_directory(folders, ec)) return std::nullopt;
  sweepStagingFolders(folders);
  const auto staging = folders / stagingName(key);
  const auto folder = folders / key;
  if (!std::filesystem::create_directory(staging, ec) || ec) return std::nullopt;
  // Held while the pictures are written, so that another extension's sweep leaves them be.
  const auto lock = foundation::FolderLock::tryLock(staging);
  if (!lock) {
    std::filesystem::remove_all(staging, ec);
    return std::nullopt;
  }
  const auto& files = foundation::FileManager::defaultManager();
  for (std::size_t i = 0; i < images.size(); ++i) {
    const auto name = "image_" + std::to_string(i);
    const auto& image = images[i];
    const bool alpha = image && image->hasAlphaChannel();
    // Each picture is encoded into its file as it is read: no encoding is held whole.
    const auto produce = [&](const runtime::ByteWriter& write) {
      return image && (alpha ? image->writePng(write) : image->writeJpeg(0.9, write));
    };
    std::error_code writeError;
    if (!files.writeAtomically(staging / (name + (alpha ? ".png" : ".jpg")), produce, writeError)) {
      // That file is missing; the host opens the post with the others. A picture that was not
      // made leaves the write cancelled; a write error says its own.
      const bool unwritten = writeError && writeError != std::errc::operation_canceled;
      logLeftOut(name, unwritten ? "cannot be written: " + writeError.message()
                                 : std::string("cannot be read or encoded"));
    }
  }
  std::filesystem::rename(staging, folder, ec);
  if (ec) {
    std::error_code removeError;
    std::filesystem::remove_all(staging, removeError);
    return std::nullopt;
  }
  return key;
}

void removeSharedImages(const std::filesystem::path& container, const std::string& key) {
  if (!foundation::isSafeFileName(key)) return;
  std::error_code ec;
  std::filesystem::remove_all(container / std::string(kShareImagesFolder) / key, ec);
}

}  // namespace share
