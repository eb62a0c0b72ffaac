/*
 * Shares each loaded image among those who ask for it and keeps recent ones within limits on count
 * and bytes. A resolve finds an entry by key or starts a load; when that completes, finishEntry
 * stores or forgets the entry, then calls the listeners waiting on it. entries_ holds what can be
 * found, lru_ the part that stays without handles. A null cache pointer marks an entry that has
 * left.
 */
#include "platform/ui/painting/image_cache.hpp"

#include <vector>

#include "platform/runtime/debug_print.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/ui/foundation/error_reporting.hpp"

namespace ui {

struct ImageHandle::Listener {
  ImageCache::OnComplete onComplete;
  bool handlesErrors = false;
  bool active = true;  // false once its handle is gone
};

struct ImageHandle::Entry {
  ImageCache* cache = nullptr;  // the cache that knows it; null once forgotten
  ImageProviderPtr provider;
  std::size_t hash = 0;
  bool completed = false;
  ImageStreamCompleterPtr completer;
  std::vector<std::shared_ptr<Listener>> listeners;  // until the load completes
  std::size_t handles = 0;
  bool kept = false;  // in the LRU list
  // Valid only while kept is set.
  std::list<std::shared_ptr<Entry>>::iterator lruPosition;
  std::size_t bytes = 0;
};

ImageHandle::ImageHandle(std::shared_ptr<Entry> entry, std::shared_ptr<Listener> listener)
    : entry_(std::move(entry)), listener_(std::move(listener)) {}

ImageHandle::~ImageHandle() {
  // finishEntry may be going through a list of its own, where the erase below doesn't reach; the
  // flag still stops the call.
  listener_->active = false;
  std::erase(entry_->listeners, listener_);
  // Counted down before release, which tests for zero.
  if (entry_->handles > 0) --entry_->handles;
  if (entry_->cache) entry_->cache->release(entry_);
}

bool ImageHandle::isCompleted() const { return entry_->completed; }
BitmapPtr ImageHandle::bitmap() const {
  return entry_->completed ? entry_->completer->currentImage() : nullptr;
}
double ImageHandle::scale() const { return entry_->completer->scale(); }
std::exception_ptr ImageHandle::error() const {
  return entry_->completed ? entry_->completer->error() : nullptr;
}
const ImageProviderPtr& ImageHandle::provider() const { return entry_->provider; }

ListenerHandle ImageHandle::listenFrames(VoidCallback onFrame) {
  return entry_->completer->listen(std::move(onFrame));
}

ImageCache& ImageCache::instance() {
  static ImageCache cache;
  return cache;
}

ImageCache::ImageCache() = default;

ImageCache::~ImageCache() { clear(); }

std::shared_ptr<ImageCache::Entry> ImageCache::find(const ImageProvider& provider) const {
  auto [first, last] = entries_.equal_range(provider.keyHash());
  for (auto it = first; it != last; ++it)
    if (it->second->provider->equals(provider)) return it->second;
  return nullptr;
}

std::unique_ptr<ImageHandle> ImageCache::resolve(const ImageProviderPtr& provider,
                                                 OnComplete onComplete, bool handlesErrors) {
  if (!provider) throw runtime::ArgumentError("ImageCache::resolve needs a provider");
  auto listener = std::make_shared<ImageHandle::Listener>();
  listener->onComplete = std::move(onComplete);
  listener->handlesErrors = handlesErrors;

  if (auto entry = find(*provider)) {
    ++entry->handles;
    if (entry->completed) {
      // A completed hit queues no listener, so onComplete isn't called; the caller reads the
      // result from the handle.
      touch(*entry);
    } else {
      entry->listeners.push_back(listener);
    }
    return std::unique_ptr<ImageHandle>(new ImageHandle(std::move(entry), std::move(listener)));
  }

  auto entry = std::make_shared<Entry>();
  entry->cache = this;
  entry->provider = provider;
  entry->hash = provider->keyHash();
  entry->handles = 1;
  entry->listeners.push_back(listener);
  entries_.emplace(entry->hash, entry);
  std::unique_ptr<ImageHandle> handle(new ImageHandle(entry, std::move(listener)));

  ImageStreamCompleterPtr completer;
  try {
    completer = provider->loadImage(instantiateImageCodecWithSize);
    if (!completer) throw runtime::StateError("the image provider gave no image stream");
  } catch (...) {
    // A throw or a null stream becomes a failed load, so it reaches the reporting and the
    // listeners by the same path as a late failure.
    completer = std::make_shared<OneFrameImageStreamCompleter>(
        runtime::Future<BitmapPtr>::error(std::current_exception()), provider->imageScale());
  }
  entry->completer = completer;
  // The entry owns the completer, so the callback must not own the entry. A pending entry stays
  // in the cache when its images go, so its failure is still reported; only one the cache was
  // told to forget goes with its last handle.
  completer->whenComplete([weak = std::weak_ptr<Entry>(entry)] {
    if (auto e = weak.lock()) ImageCache::finishEntry(e);
  });
  return handle;
}

void ImageCache::finishEntry(const std::shared_ptr<Entry>& entry) {
  if (entry->completed) return;
  entry->completed = true;
  const std::exception_ptr error = entry->completer->error();
  const BitmapPtr bitmap = entry->completer->currentImage();
  // Taken out first, since a callback may destroy handles, which erase from entry->listeners.
  auto listeners = std::move(entry->listeners);
  entry->listeners.clear();

  if (error) {
    // Forgotten before the listeners hear of it, so a retry from a callback starts a new load.
    if (entry->cache) entry->cache->forget(entry);
    // Said whoever handles the failure: an error view, or an error hook that drops it, leaves
    // no other trace of why a picture is missing.
    runtime::debugPrint("Image not shown: " + entry->provider->describe() + ": " +
                        runtime::errorText(error));
    // Stays false when no listener is active or when one of the active ones doesn't handle errors,
    // even if another does.
    bool handled = false;
    for (const auto& l : listeners) {
      if (!l->active) continue;
      if (!l->handlesErrors) {
        handled = false;
        break;
      }
      handled = true;
    }
    if (!handled)
      reportError(
          {error, "image resource service", "while resolving " + entry->provider->describe()});
  } else if (entry->cache) {
    entry->cache->keep(entry, *bitmap);
  }

  for (const auto& l : listeners) {
    // Checked again at each step, as an earlier callback may have destroyed this handle.
    if (!l->active || !l->onComplete) continue;
    try {
      l->onComplete(bitmap, error);
    } catch (...) {
      reportError({std::current_exception(), "image resource service",
                   "while notifying a listener of " + entry->provider->describe()});
    }
  }
}

void ImageCache::keep(const std::shared_ptr<Entry>& entry, const Bitmap& bitmap) {
  // The frames of an animation are made one at a time: one frame's pixels are what it holds.
  entry->bytes = bitmap.pixels().size();
  // An image over the byte limit would push out everything else, so it stays off the list;
  // entries_ still shares it while it has handles.
  if (maximumSize_ > 0 && entry->bytes <= maximumSizeBytes_) {
    entry->kept = true;
    entry->lruPosition = lru_.insert(lru_.end(), entry);
    currentBytes_ += entry->bytes;
    trim();
  } else if (entry->handles == 0) {
    forget(entry);
  }
}

void ImageCache::touch(Entry& entry) {
  if (entry.kept) lru_.splice(lru_.end(), lru_, entry.lruPosition);
}

void ImageCache::trim() {
  // With a limit of 100 bytes, 60 and 30 held and 40 added make 130; the 60 goes and 70 stay.
  while (!lru_.empty() && (lru_.size() > maximumSize_ || currentBytes_ > maximumSizeBytes_)) {
    std::shared_ptr<Entry> oldest = lru_.front();
    lru_.pop_front();
    // Cleared before forget, which would otherwise erase the list node and subtract the bytes a
    // second time.
    oldest->kept = false;
    currentBytes_ -= oldest->bytes;
    // An image still on screen stays shared; it goes when its last handle does.
    if (oldest->handles == 0) forget(oldest);
  }
}

void ImageCache::release(const std::shared_ptr<Entry>& entry) {
  if (entry->handles == 0 && entry->completed && !entry->kept) forget(entry);
}

// Callers pass a pointer of their own, not the one stored in entries_ or lru_, as erasing destroys
// those while entry is still read. A second call does nothing, for cache is null by then.
void ImageCache::forget(const std::shared_ptr<Entry>& entry) {
  if (entry->cache != this) return;
  auto [first, last] = entries_.equal_range(entry->hash);
  for (auto it = first; it != last; ++it) {
    if (it->second == entry) {
      entries_.erase(it);
      break;
    }
  }
  if (entry->kept) {
    lru_.erase(entry->lruPosition);
    currentBytes_ -= entry->bytes;
    entry->kept = false;
  }
  entry->cache = nullptr;
}

// Lowering it drops the oldest at once; raising it doesn't bring trimmed images back into the
// list.
void ImageCache::setMaximumSize(std::size_t count) {
  maximumSize_ = count;
  trim();
}

void ImageCache::setMaximumSizeBytes(std::size_t bytes) {
  maximumSizeBytes_ = bytes;
  trim();
}

std::size_t ImageCache::pendingImageCount() const {
  std::size_t n = 0;
  for (const auto& [hash, e] : entries_)
    if (!e->completed) ++n;
  return n;
}

// Counts images, not handles: three handles on one image count once, and an evicted image still
// held doesn't count.
std::size_t ImageCache::liveImageCount() const {
  std::size_t n = 0;
  for (const auto& [hash, e] : entries_)
    if (e->handles > 0) ++n;
  return n;
}

bool ImageCache::containsKey(const ImageProvider& provider) const {
  return find(provider) != nullptr;
}

// Handles already given out keep their entry and its image; the next resolve for this key loads
// again.
bool ImageCache::evict(const ImageProvider& provider) {
  auto entry = find(provider);
  if (!entry) return false;
  forget(entry);
  return true;
}

void ImageCache::clear() {
  for (auto& [hash, e] : entries_) {
    // Handles may outlive the cache; with a null pointer their destructors don't call into it.
    e->cache = nullptr;
    e->kept = false;
  }
  entries_.clear();
  lru_.clear();
  currentBytes_ = 0;
}

}  // namespace ui
