/*
 * Keeps laid-out paragraphs in a list ordered by last use, with a hash index of iterators into it.
 * A lookup confirms hash candidates by full comparison and moves a match to the front; a miss lays
 * out, stores and then evicts from the back. List, index and bytes_ must change together.
 */
#include "platform/ui/text/paragraph_cache.hpp"

#include <bit>
#include <cstdint>
#include <string_view>

namespace ui {

namespace {

std::size_t mix(std::size_t seed, std::size_t value) {
  return seed ^ (value + 0x9E3779B97F4A7C15ULL + (seed << 6) + (seed >> 2));
}

// Styles are left out, so runs differing only there share a hash and the comparison in layout()
// separates them.
std::size_t hashOf(const std::vector<ParagraphRun>& runs, double width) {
  std::size_t h = std::hash<std::uint64_t>{}(std::bit_cast<std::uint64_t>(width));
  for (const auto& r : runs) {
    h = mix(h, std::hash<std::string_view>{}(r.text));
    h = mix(h, r.isPlaceholder ? 1 : 2);
  }
  return mix(h, runs.size());
}

// The fixed charge per run makes empty runs count too.
std::size_t bytesOf(const std::vector<ParagraphRun>& runs) {
  std::size_t n = 0;
  for (const auto& r : runs) n += r.text.size() + sizeof(ParagraphRun);
  return n;
}

}  // namespace

ParagraphCache::ParagraphCache(std::size_t capacity, std::size_t textBytes)
    : capacity_(capacity), textBytes_(textBytes) {}

std::shared_ptr<const Paragraph> ParagraphCache::layout(const ParagraphStyle& style,
                                                        const std::vector<ParagraphRun>& runs,
                                                        double width, const Factory& make) {
  const std::size_t hash = hashOf(runs, width);
  auto [first, last] = index_.equal_range(hash);
  for (auto it = first; it != last; ++it) {
    Entry& e = *it->second;
    // Widths compare by value: +0 and -0 lay out alike, and callers never pass NaN.
    if (e.width == width && e.runs == runs && e.style == style) {
      // Splicing keeps list iterators valid, so index_ needs no update.
      entries_.splice(entries_.begin(), entries_, it->second);
      ++hits_;
      return e.paragraph;
    }
  }
  ++misses_;
  std::shared_ptr<Paragraph> made = make(style, runs);
  made->layout(width);
  const std::size_t bytes = bytesOf(runs);
  // A text larger than the whole budget is laid out but not kept.
  if (bytes > textBytes_ || capacity_ == 0) return made;
  entries_.push_front(Entry{hash, style, runs, width, bytes, made});
  index_.emplace(hash, entries_.begin());
  bytes_ += bytes;
  // The new entry fits the limits alone, so eviction stops before reaching it: with a budget of
  // 100, adding 40 to 90 drops old entries until at most 100 remain.
  evict();
  return made;
}

void ParagraphCache::evict() {
  while (!entries_.empty() && (entries_.size() > capacity_ || bytes_ > textBytes_)) {
    auto last = std::prev(entries_.end());
    auto [first, end] = index_.equal_range(last->hash);
    for (auto it = first; it != end; ++it) {
      // Entries can share a hash, so the iterator identifies the right one; it must leave index_
      // before pop_back() invalidates it.
      if (it->second == last) {
        index_.erase(it);
        break;
      }
    }
    bytes_ -= last->bytes;
    entries_.pop_back();
  }
}

void ParagraphCache::clear() {
  index_.clear();
  entries_.clear();
  bytes_ = 0;
}

}  // namespace ui
