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
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kMaxAssetBytes) + 1);
  in.read(reinterpret_cast<char*>(bytes.data()), kMaxAssetBytes + 1);
  const auto got = in.gcount();
  if (got <= 0 || got > kMaxAssetBytes) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(got));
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
