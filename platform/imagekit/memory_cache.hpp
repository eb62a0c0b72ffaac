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

// An in-memory cache of shared values by text key with a count limit and a total cost limit:
// once more than either allows are held, the least recently used go first. A limit of 0 means
// no limit; a value that alone costs more than the cost limit is not kept (and evicts nothing). The
// cache holds shared references, so a value handed out stays valid after it is evicted.
// Thread-safe.
template <class Value>
class MemoryCache {
 public:
  explicit MemoryCache(std::size_t countLimit = 0, std::size_t totalCostLimit = 0)
      : countLimit_(countLimit), totalCostLimit_(totalCostLimit) {}
  MemoryCache(const MemoryCache&) = delete;
  MemoryCache& operator=(const MemoryCache&) = delete;

  // None when nothing is held under the key. A hit makes the entry the most recently used.
  std::shared_ptr<const Value> objectForKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    const auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return it->second->value;
  }

  // A null value removes the key.
  void setObject(std::shared_ptr<const Value> value, std::string key, std::size_t cost = 0) {
    std::lock_guard lock(mutex_);
    eraseLocked(key);
    if (!value || (totalCostLimit_ > 0 && cost > totalCostLimit_)) return;
    order_.push_front(Entry{key, std::move(value), cost});
    index_.emplace(std::move(key), order_.begin());
    totalCost_ += cost;
    trim();
  }

  void removeObjectForKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    eraseLocked(key);
  }

  void removeAllObjects() {
    std::lock_guard lock(mutex_);
    index_.clear();
    order_.clear();
    totalCost_ = 0;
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
  std::size_t totalCostLimit() const {
    std::lock_guard lock(mutex_);
    return totalCostLimit_;
  }
  void setTotalCostLimit(std::size_t limit) {
    std::lock_guard lock(mutex_);
    totalCostLimit_ = limit;
    trim();
  }
  std::size_t count() const {
    std::lock_guard lock(mutex_);
    return order_.size();
  }
  std::size_t totalCost() const {
    std::lock_guard lock(mutex_);
    return totalCost_;
  }

 private:
  struct Entry {
    std::string key;
    std::shared_ptr<const Value> value;
    std::size_t cost;
  };

  void eraseLocked(std::string_view key) {
    if (const auto it = index_.find(key); it != index_.end()) {
      totalCost_ -= it->second->cost;
      order_.erase(it->second);
      index_.erase(it);
    }
  }

  void trim() {
    while (!order_.empty() && ((countLimit_ > 0 && order_.size() > countLimit_) ||
                               (totalCostLimit_ > 0 && totalCost_ > totalCostLimit_))) {
      totalCost_ -= order_.back().cost;
      index_.erase(order_.back().key);
      order_.pop_back();
    }
  }

  mutable std::mutex mutex_;
  std::size_t countLimit_;
  std::size_t totalCostLimit_;
  std::size_t totalCost_ = 0;
  std::list<Entry> order_;  // most recently used first
  std::map<std::string, typename std::list<Entry>::iterator, std::less<>> index_;
};

}  // namespace imagekit
