/*
 * Matches type identifiers along a small parent table and loads shared items by type. A provider
 * keeps its representations in registration order, and both the query and the load walk them with
 * typeConformsTo(). A load picks its loader under the mutex, then runs it and the handler on the
 * global queue with the mutex released.
 */
#include "platform/foundation/ns_item_provider.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <exception>
#include <utility>

#include "platform/foundation/dispatch_queue.hpp"

namespace foundation {
namespace {

struct Conformance {
  std::string_view type;
  std::string_view parent;
};

// Each type is listed once with one parent, so a lookup follows a single chain.
constexpr std::array<Conformance, 12> kParents{{
    {"public.jpeg", "public.image"},
    {"public.png", "public.image"},
    {"public.tiff", "public.image"},
    {"com.compuserve.gif", "public.image"},
    {"public.heic", "public.image"},
    {"org.webmproject.webp", "public.image"},
    {"com.adobe.raw-image", "public.image"},
    {"public.image", "public.data"},
    {"public.file-url", "public.url"},
    {"public.url", "public.data"},
    {"public.plain-text", "public.text"},
    {"public.text", "public.data"},
}};

std::string lower(std::string_view text) {
  std::string out(text);
  // The parameter is unsigned char because std::tolower is undefined for negative char values.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

// Equality is tested before the table, so an unlisted type still conforms to itself. "public.jpeg"
// against "public.data" climbs through "public.image" and matches on the third pass;
// "public.image" against "public.jpeg" climbs to "public.data", finds no parent and gives false.
bool typeConformsTo(std::string_view type, std::string_view parent) {
  // The table has no cycles and few levels.
  for (int depth = 0; depth < 8; ++depth) {
    if (type == parent) return true;
    const auto it = std::find_if(kParents.begin(), kParents.end(),
                                 [&](const Conformance& c) { return c.type == type; });
    if (it == kParents.end()) return false;
    type = it->parent;
  }
  return false;
}

std::optional<std::string> imageTypeForFileExtension(std::string_view extension) {
  const std::string ext = lower(extension);
  if (ext == "jpg" || ext == "jpeg") return "public.jpeg";
  if (ext == "png") return "public.png";
  if (ext == "gif") return "com.compuserve.gif";
  if (ext == "tif" || ext == "tiff") return "public.tiff";
  if (ext == "heic") return "public.heic";
  if (ext == "webp") return "org.webmproject.webp";
  if (ext == "dng") return "com.adobe.raw-image";
  return std::nullopt;
}

std::shared_ptr<NSItemProvider> NSItemProvider::withContentsOfURL(const URL& fileURL) {
  auto provider = std::make_shared<NSItemProvider>();
  const std::string path = fileURL.path();
  // Searching for a dot or a slash keeps a dotted folder from passing as an extension:
  // "/a.b/photo" stops at the slash, while "/a/x.JPG" yields "JPG".
  const auto dot = path.find_last_of("./");
  if (dot != std::string::npos && path[dot] == '.') {
    if (auto type = imageTypeForFileExtension(path.substr(dot + 1))) {
      // Registered ahead of the file URL because loads take the first match: a request for
      // "public.data", which both types conform to, picks the image type.
      provider->registerObject(*type, std::any(fileURL));
    }
  }
  provider->registerObject("public.file-url", std::any(fileURL));
  return provider;
}

void NSItemProvider::registerItem(std::string typeIdentifier, Loader loader) {
  std::lock_guard lock(mutex_);
  representations_.push_back({std::move(typeIdentifier), std::move(loader)});
}

void NSItemProvider::registerObject(std::string typeIdentifier, std::any item) {
  // The lambda keeps the item and returns a copy, so it can be loaded repeatedly.
  registerItem(std::move(typeIdentifier), Loader([item = std::move(item)] { return item; }));
}

std::vector<std::string> NSItemProvider::registeredTypeIdentifiers() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const auto& r : representations_) out.push_back(r.type);
  return out;
}

bool NSItemProvider::hasItemConformingToTypeIdentifier(std::string_view typeIdentifier) const {
  std::lock_guard lock(mutex_);
  return std::any_of(
      representations_.begin(), representations_.end(),
      [&](const Representation& r) { return typeConformsTo(r.type, typeIdentifier); });
}

void NSItemProvider::loadItemForTypeIdentifier(std::string_view typeIdentifier,
                                               LoadHandler completion) const {
  Loader loader;
  {
    std::lock_guard lock(mutex_);
    for (const auto& r : representations_) {
      if (typeConformsTo(r.type, typeIdentifier)) {
        loader = r.loader;
        break;
      }
    }
  }
  // The block owns the loader, the handler and a string copy of the type, because it may run after
  // the provider and the caller's string_view are gone.
  DispatchQueue::global().async([loader = std::move(loader), completion = std::move(completion),
                                 type = std::string(typeIdentifier)] {
    // Without a handler the loader is not run either.
    if (!completion) return;
    if (!loader) {
      completion({}, "no item of type " + type);
      return;
    }
    std::any item;
    std::optional<std::string> error;
    // An exception from the loader becomes the error text and leaves the item empty. The handler
    // is called outside this try, so its own exceptions are not taken for load errors.
    try {
      item = loader();
    } catch (const std::exception& e) {
      error = e.what();
    } catch (...) {
      error = "the item could not be loaded";
    }
    completion(std::move(item), std::move(error));
  });
}

}  // namespace foundation
