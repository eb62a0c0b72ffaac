/*
 * Counts how often a paragraph cache has to build a layout, which tells a hit from a miss without
 * looking inside the cache. The fixture's helper passes the cache a factory that bumps a counter,
 * and pointer equality shows that two lookups share one layout. The counter lives in the fixture
 * and spans all caches a test makes, so read it as a running total or reset it first.
 */
#include "platform/ui/text/paragraph_cache.hpp"

#include <gtest/gtest.h>

#include "platform/ui/text/fixed_text_engine.hpp"

namespace ui {
namespace {

class ParagraphCacheTest : public ::testing::Test {
 protected:
  std::shared_ptr<const Paragraph> get(ParagraphCache& cache, const std::string& text, double width,
                                       ParagraphStyle style = {}) {
    return cache.layout(style, {ParagraphRun{text, TextStyle{.fontSize = 10}}}, width,
                        [this](const ParagraphStyle& s, std::vector<ParagraphRun> r) {
                          ++made;
                          return engine.createParagraph(s, std::move(r));
                        });
  }
  FixedTextEngine engine;
  int made = 0;
};

TEST_F(ParagraphCacheTest, SharesOneLayoutPerContentStyleAndWidth) {
  ParagraphCache cache;
  auto a = get(cache, "one two", 30);
  EXPECT_EQ(get(cache, "one two", 30), a);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(a->width(), 30);
  EXPECT_EQ(a->computeLineMetrics().size(), 2u);
  // Any difference is another paragraph, laid out as asked.
  ParagraphStyle centred;
  centred.textAlign = TextAlign::center;
  EXPECT_NE(get(cache, "one two", 70), a);
  EXPECT_NE(get(cache, "one twO", 30), a);
  EXPECT_NE(get(cache, "one two", 30, centred), a);
  // One build for the first text plus one each for the other width, letter case and alignment.
  EXPECT_EQ(made, 4);
  EXPECT_EQ(get(cache, "one two", 70)->computeLineMetrics().size(), 1u);
  EXPECT_EQ(made, 4);
}

TEST_F(ParagraphCacheTest, ForgetsTheLeastRecentlyUsedBeyondItsLimits) {
  ParagraphCache byCount(2);
  get(byCount, "a", 100);
  get(byCount, "b", 100);
  get(byCount, "a", 100);  // "b" is now the oldest
  get(byCount, "c", 100);
  EXPECT_EQ(byCount.size(), 2u);
  // Look up "a" before "b": building "b" again evicts an entry, and asked first it would push out
  // "a".
  made = 0;
  get(byCount, "a", 100);
  EXPECT_EQ(made, 0);
  get(byCount, "b", 100);
  EXPECT_EQ(made, 1);

  // A text over the byte budget is laid out but not kept, and keeps nothing else out.
  ParagraphCache byBytes(100, 1000);
  get(byBytes, "small", 100);
  auto big = get(byBytes, std::string(2000, 'x'), 100);
  EXPECT_EQ(big->plainText().size(), 2000u);
  // The 2000 characters exceed the 1000-byte budget on their own, so the entry left is "small".
  EXPECT_EQ(byBytes.size(), 1u);
}

}  // namespace
}  // namespace ui
