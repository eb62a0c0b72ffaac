#pragma once

#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace imagekit {

// An in-memory cache of shared values by text key with a count limit: once more than the
// limit are held, the least recently used go first. A limit of 0 means no limit. The cache
// holds shared references, so a value handed out stays valid after it is evicted.
// Thread-safe.
template <class Value>
class MemoryCache {
 public:
  explicit MemoryCache(std::size_t countLimit = 0) : countLimit_(countLimit) {}
  MemoryCache(const MemoryCache&) = delete;
  MemoryCache& operator=(const MemoryCache&) = delete;

  // None when nothing is held under the key. A hit makes the entry the most recently used.
  std::shared_ptr<const Value> objectForKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    const auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return it->second->second;
  }

  // A null value removes the key.
  void setObject(std::shared_ptr<const Value> value, std::string key) {
    if (!value) {
      removeObjectForKey(key);
      return;
    }
    std::lock_guard lock(mutex_);
    if (const auto it = index_.find(key); it != index_.end()) {
      it->second->second = std::move(value);
      order_.splice(order_.begin(), order_, it->second);
    } else {
      order_.emplace_front(key, std::move(value));
      index_.emplace(std::move(key), order_.begin());
    }
    trim();
  }

  void removeObjectForKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    if (const auto it = index_.find(key); it != index_.end()) {
      order_.erase(it->second);
      index_.erase(it);
    }
  }

  void removeAllObjects() {
    std::lock_guard lock(mutex_);
    index_.clear();
    order_.clear();
  }

  std::size_t countLimit() const {
    std::lock_guard lock(mutex_);
    return countLimit_;
  }
  void setCountLimit(std::size_t limit) {
    std::lock_guard lock(mutex_);
    countLimit_ = limit;
    trim();
  }
  std::size_t count() const {
    std::lock_guard lock(mutex_);
    return order_.size();
  }

 private:
  using Entry = std::pair<std::string, std::shared_ptr<const Value>>;

  void trim() {
    while (countLimit_ > 0 && order_.size() > countLimit_) {
      index_.erase(order_.back().first);
      order_.pop_back();
    }
  }

  mutable std::mutex mutex_;
  std::size_t countLimit_;
  std::list<Entry> order_;  // most recently used first
  std::map<std::string, typename std::list<Entry>::iterator, std::less<>> index_;
};

}  // namespace imagekit
