#pragma once

#include <any>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/url.hpp"

namespace foundation {

// Uniform type identifiers the platform knows: an identifier conforms to itself and to its
// parents here ("public.jpeg" is a "public.image", "public.file-url" a "public.url").
bool typeConformsTo(std::string_view type, std::string_view parent);
// The image type of a file name's extension ("public.jpeg" for ".JPG"); none when it is not an
// image type the platform knows.
std::optional<std::string> imageTypeForFileExtension(std::string_view extension);

// An item provider: one shared item offered as one or more type identifiers, loaded on demand.
// What a load gives is an object of the platform's kinds held in an std::any: Data (bytes), URL,
// std::string, or an object of a higher layer (an image). Loads run on the global queue, so
// completions come on arbitrary threads, possibly at the same time. Thread-safe.
class NSItemProvider {
 public:
  // The item, or an empty std::any with an error text.
  using LoadHandler = std::function<void(std::any item, std::optional<std::string> error)>;
  // Makes the item when it is asked for (on the global queue); an empty std::any is "no item".
  using Loader = std::function<std::any()>;

  NSItemProvider() = default;
  // A provider of a file: its image type by extension ("public.url" of a file URL besides).
  static std::shared_ptr<NSItemProvider> withContentsOfURL(const URL& fileURL);

  void registerItem(std::string typeIdentifier, Loader loader);
  // An item that is there already.
  void registerObject(std::string typeIdentifier, std::any item);

  // Registered types, in registration order.
  std::vector<std::string> registeredTypeIdentifiers() const;
  bool hasItemConformingToTypeIdentifier(std::string_view typeIdentifier) const;
  // Loads the first registered representation that conforms to the type; the handler runs once
  // on the global queue (an error when none conforms). Options are not used by this platform.
  void loadItemForTypeIdentifier(std::string_view typeIdentifier, LoadHandler completion) const;

 private:
  struct Representation {
    std::string type;
    Loader loader;
  };
  mutable std::mutex mutex_;
  std::vector<Representation> representations_;
};

}  // namespace foundation
