#pragma once
// Recently laid-out paragraphs by content, paragraph style and width. Shaping real text is most
// of the cost of a frame; rows rebuilt, laid out again for a dry layout or scrolled back into
// view ask for what was shaped before. Paragraphs handed out are shared: callers only read them.
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/ui/text/paragraph.hpp"

namespace ui {

class ParagraphCache {
 public:
  // At most `capacity` paragraphs holding at most `textBytes` of text between them.
  explicit ParagraphCache(std::size_t capacity = 256, std::size_t textBytes = 1 << 20);

  using Factory =
      std::function<std::shared_ptr<Paragraph>(const ParagraphStyle&, std::vector<ParagraphRun>)>;
  // The paragraph of that content laid out at `width`: a kept one, or one made and laid out now.
  std::shared_ptr<const Paragraph> layout(const ParagraphStyle& style,
                                          const std::vector<ParagraphRun>& runs, double width,
                                          const Factory& make);

  std::size_t size() const { return entries_.size(); }
  std::size_t hits() const { return hits_; }
  std::size_t misses() const { return misses_; }
  void clear();

 private:
  struct Entry {
    std::size_t hash;
    ParagraphStyle style;
    std::vector<ParagraphRun> runs;
    double width;
    std::size_t bytes;
    std::shared_ptr<const Paragraph> paragraph;
  };
  using List = std::list<Entry>;
  void evict();

  std::size_t capacity_;
  std::size_t textBytes_;
  std::size_t bytes_ = 0;
  List entries_;  // most recently used first
  std::unordered_multimap<std::size_t, List::iterator> index_;
  std::size_t hits_ = 0;
  std::size_t misses_ = 0;
};

}  // namespace ui
