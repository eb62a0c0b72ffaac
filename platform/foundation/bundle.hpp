#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/property_value.hpp"

namespace foundation {

// A bundle: a folder with an information dictionary ("Info.json", a JSON object), resources
// ("<name>.<type>" at its top level) and an asset catalogue (files in "Assets", named by their
// stem). A bundle can also be made in memory, with or without a folder. Immutable; thread-safe.
class Bundle {
 public:
  Bundle(std::optional<std::filesystem::path> root, PropertyValue::Dictionary info);

  // The process's main bundle: the one set last, or an empty bundle without a folder.
  static std::shared_ptr<const Bundle> mainBundle();
  static void setMainBundle(std::shared_ptr<const Bundle> bundle);

  // Reads <path>/Info.json (a missing file gives an empty dictionary). None when the folder does
  // not exist or the information file is not a JSON object of property values.
  static std::shared_ptr<const Bundle> bundleWithPath(const std::filesystem::path& path);

  const std::optional<std::filesystem::path>& bundlePath() const { return root_; }
  const PropertyValue::Dictionary& infoDictionary() const { return info_; }
  std::optional<PropertyValue> objectForInfoDictionaryKey(std::string_view key) const;
  // "CFBundleIdentifier" when it is text.
  std::optional<std::string> bundleIdentifier() const;

  // The file "<name>.<type>" (or "<name>" when the type is empty); none when it does not exist
  // or a part is not a plain file name.
  std::optional<std::filesystem::path> pathForResource(std::string_view name,
                                                       std::string_view type) const;

  // Names of the asset catalogue, sorted; the file of one asset.
  std::vector<std::string> assetNames() const;
  std::optional<std::filesystem::path> pathForAsset(std::string_view name) const;

 private:
  std::optional<std::filesystem::path> root_;
  PropertyValue::Dictionary info_;
};

}  // namespace foundation
