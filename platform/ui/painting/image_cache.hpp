#pragma once
// The process's image cache, keyed by provider equality. Every image that resolves an equal
// provider shares one load. An image stays shared while it is on screen (some handle holds it)
// and, once loaded, is kept in a least-recently-used cache bounded by a count and a byte size.
// A failed load is dropped, so the next request loads again, and reported once through the
// toolkit's error hook unless every image waiting for it shows an error view of its own.
#include <cstddef>
#include <exception>
#include <functional>
#include <list>
#include <memory>
#include <unordered_map>

#include "platform/ui/painting/image_provider.hpp"

namespace ui {

class ImageCache;

// One user's hold on an image of the cache; destroying it lets the image go (or stay cached).
class ImageHandle {
 public:
  ~ImageHandle();
  ImageHandle(const ImageHandle&) = delete;
  ImageHandle& operator=(const ImageHandle&) = delete;

  bool isCompleted() const;
  // The picture to show now (null while loading or after a failure; for an animation the
  // current frame) and the failure.
  BitmapPtr bitmap() const;
  // Device pixels per logical pixel of the picture (ImageStreamCompleter::scale).
  double scale() const;
  std::exception_ptr error() const;
  const ImageProviderPtr& provider() const;
  // Calls onFrame whenever the picture changes (the frames of an animation, or the load's end);
  // an animation plays while some image listens. Safe to outlive the handle.
  ListenerHandle listenFrames(VoidCallback onFrame);

 private:
  friend class ImageCache;
  struct Entry;
  struct Listener;
  ImageHandle(std::shared_ptr<Entry> entry, std::shared_ptr<Listener> listener);
  std::shared_ptr<Entry> entry_;
  std::shared_ptr<Listener> listener_;
};

class ImageCache {
 public:
  static constexpr std::size_t kDefaultMaximumSize = 1000;
  static constexpr std::size_t kDefaultMaximumSizeBytes = std::size_t{100} * 1024 * 1024;

  // Called once when the load completes: with the image, or with the error.
  using OnComplete = std::function<void(const BitmapPtr& bitmap, std::exception_ptr error)>;

  // The process's cache.
  static ImageCache& instance();

  ImageCache();
  ~ImageCache();
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  // A hold on the image of the provider, loading it unless an equal provider's image is loaded
  // or loading. When it is already loaded the handle is complete at once and onComplete is not
  // called; otherwise onComplete runs when the load ends, unless the handle is gone by then.
  // handlesErrors: the caller shows failures itself, so they need no report on its account.
  // Throws ArgumentError for a null provider.
  std::unique_ptr<ImageHandle> resolve(const ImageProviderPtr& provider, OnComplete onComplete,
                                       bool handlesErrors = false);

  // Limits of the kept images (not of those on screen). Lowering one evicts at once.
  std::size_t maximumSize() const { return maximumSize_; }
  void setMaximumSize(std::size_t count);
  std::size_t maximumSizeBytes() const { return maximumSizeBytes_; }
  void setMaximumSizeBytes(std::size_t bytes);

  // Loaded images kept, and their pixel bytes.
  std::size_t currentSize() const { return lru_.size(); }
  std::size_t currentSizeBytes() const { return currentBytes_; }
  std::size_t pendingImageCount() const;
  // Images held by a handle (loaded or not).
  std::size_t liveImageCount() const;
  // Whether an equal provider's image is loaded or loading.
  bool containsKey(const ImageProvider& provider) const;

  // Forgets the provider's image (handles keep what they have). Answers whether it was known.
  bool evict(const ImageProvider& provider);
  // Forgets everything; loads under way still complete for their handles.
  void clear();

 private:
  friend class ImageHandle;
  using Entry = ImageHandle::Entry;
  std::shared_ptr<Entry> find(const ImageProvider& provider) const;
  void forget(const std::shared_ptr<Entry>& entry);
  static void finishEntry(const std::shared_ptr<Entry>& entry);
  void keep(const std::shared_ptr<Entry>& entry, const Bitmap& bitmap);
  void touch(Entry& entry);
  void trim();
  void release(const std::shared_ptr<Entry>& entry);

  std::unordered_multimap<std::size_t, std::shared_ptr<Entry>> entries_;
  // Loaded, kept images: least recently used first.
  std::list<std::shared_ptr<Entry>> lru_;
  std::size_t currentBytes_ = 0;
  std::size_t maximumSize_ = kDefaultMaximumSize;
  std::size_t maximumSizeBytes_ = kDefaultMaximumSizeBytes;
};

}  // namespace ui
