#include "host/selka_widget/asset_loader.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/runtime/errors.hpp"
#include "platform/ui/painting/image_codec.hpp"

namespace host {
namespace {
constexpr double kAssetScale = 3;
constexpr std::streamsize kMaxAssetBytes = 8 * 1024 * 1024;

std::optional<viewkit::AssetImage> decodeAsset(const std::filesystem::path& path) {
  // Only the file's own size is taken: a buffer of the largest size allowed would be written
  // whole (8 MB) at every first draw of an asset.
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size == 0 || size > static_cast<std::uintmax_t>(kMaxAssetBytes)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
  // A file that changed size while being read is left out like an unreadable one.
  if (in.gcount() != static_cast<std::streamsize>(size) || in.peek() != EOF) return std::nullopt;
  try {
    return viewkit::AssetImage{ui::decodeImage(bytes), kAssetScale};
  } catch (const runtime::Error&) {
    // Left out: the view shows the image empty.
    return std::nullopt;
  }
}

}  // namespace

std::shared_ptr<const viewkit::AssetCatalog> loadAssetCatalog(const foundation::Bundle& bundle) {
  auto catalog = std::make_shared<viewkit::AssetCatalog>();
  for (const auto& name : bundle.assetNames()) {
    const auto path = bundle.pathForAsset(name);
    if (!path) continue;
    catalog->addLoader(name, [file = std::filesystem::path(*path)] { return decodeAsset(file); });
  }
  return catalog;
}

}  // namespace host
