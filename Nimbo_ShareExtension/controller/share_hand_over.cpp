#include "Nimbo_ShareExtension/controller/share_hand_over.hpp"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "platform/foundation/file_manager.hpp"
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

SavedImages saveSharedImages(const std::vector<std::shared_ptr<const ShareImage>>& images,
                             const std::optional<std::filesystem::path>& container,
                             const foundation::UUID::RandomSource& random) {
  if (!container) return {};
  std::string key = foundation::UUID(random).uuidString();
  std::transform(key.begin(), key.end(), key.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const auto folder = *container / std::string(kShareImagesFolder) / key;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec || !std::filesystem::is_directory(folder, ec)) return {};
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
    // The host would open a post with a picture missing: one that fails fails the hand-over.
    if (!files.writeAtomically(folder / (name + (alpha ? ".png" : ".jpg")), produce, writeError)) {
      // A picture that was not made leaves the write cancelled; a write error says its own.
      const bool unwritten = writeError && writeError != std::errc::operation_canceled;
      logLeftOut(name, unwritten ? "cannot be written: " + writeError.message()
                                 : std::string("cannot be read or encoded"));
      removeSharedImages(*container, key);
      return {std::nullopt, true};
    }
  }
  return {key, false};
}

void removeSharedImages(const std::filesystem::path& container, const std::string& key) {
  if (!foundation::isSafeFileName(key)) return;
  std::error_code ec;
  std::filesystem::remove_all(container / std::string(kShareImagesFolder) / key, ec);
}

}  // namespace share
