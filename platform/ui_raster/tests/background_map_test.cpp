// Which parts of a clear a background map leaves out: only tiles a clear covered whole since
// anything was drawn on them.
#include "platform/ui_raster/background_map.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace ui::raster {
namespace {

using Box = BackgroundMap::Box;
constexpr int W = BackgroundMap::kTileWidth, H = BackgroundMap::kTileHeight;

long long areaOf(const std::vector<Box>& parts) {
  long long n = 0;
  for (const Box& b : parts) n += static_cast<long long>(b.x1 - b.x0) * (b.y1 - b.y0);
  return n;
}

// Every pixel of `box` that is not in `known` is in exactly one part, and no part leaves box.
void expectCovers(const std::vector<Box>& parts, const Box& box, const std::vector<Box>& known) {
  for (int y = box.y0; y < box.y1; ++y) {
    for (int x = box.x0; x < box.x1; ++x) {
      int inParts = 0;
      for (const Box& p : parts) inParts += x >= p.x0 && x < p.x1 && y >= p.y0 && y < p.y1;
      bool isKnown = false;
      for (const Box& k : known) isKnown |= x >= k.x0 && x < k.x1 && y >= k.y0 && y < k.y1;
      ASSERT_EQ(inParts, isKnown ? 0 : 1) << "pixel " << x << "," << y;
    }
  }
  for (const Box& p : parts)
    EXPECT_TRUE(p.x0 >= box.x0 && p.y0 >= box.y0 && p.x1 <= box.x1 && p.y1 <= box.y1);
}

TEST(BackgroundMap, AClearLeavesOutOnlyTilesAClearCoveredWholeSinceTheyWereDrawnOn) {
  const int width = 5 * W + 7, height = 6 * H + 3;  // partial tiles at the right and bottom
  struct Case {
    const char* name;
    std::vector<Box> clears;  // done first, in order
    std::vector<Box> drawn;   // then drawn on
    Box clear;                // then cleared: the parts asked for
    std::vector<Box> known;   // what that clear may leave out
  };
  const Box all{0, 0, width, height};
  const Case cases[] = {
      {"nothing known yet", {}, {}, all, {}},
      {"all cleared before", {all}, {}, all, {all}},
      {"a drawing makes its tiles unknown, to their edges",
       {all},
       {{W + 3, H + 2, W + 5, H + 4}},
       all,
       {{0, 0, width, H}, {0, 2 * H, width, height}, {0, H, W, 2 * H}, {2 * W, H, width, 2 * H}}},
      {"a clear of part of a tile makes nothing known", {{3, 3, W + 5, H + 5}}, {}, all, {}},
      {"tiles at the surface's edge are known when cleared to the edge",
       {{4 * W, 5 * H, width, height}},
       {},
       all,
       {{4 * W, 5 * H, width, height}}},
      {"a clear inside known tiles asks for nothing",
       {all},
       {},
       {W + 1, H + 1, 3 * W, 4 * H},
       {all}},
      {"drawn anywhere else than the surface changes nothing",
       {all},
       {{-50, -50, -1, -1}},
       all,
       {all}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BackgroundMap map(width, height);
    map.setPixel(0xFFFFFFFF);
    std::vector<Box> parts;
    for (const Box& b : c.clears) map.clear(b, parts);
    for (const Box& b : c.drawn) map.drew(b);
    map.clear(c.clear, parts);
    const Box within{c.clear.x0, c.clear.y0, c.clear.x1, c.clear.y1};
    expectCovers(parts, within, c.known);
  }
}

TEST(BackgroundMap, UnknownColumnsOverManyBandsAreFewPartsAndAnotherPixelForgetsAll) {
  BackgroundMap map(8 * W, 40 * H);
  map.setPixel(0xFFFFFFFF);
  std::vector<Box> parts;
  map.clear({0, 0, 8 * W, 40 * H}, parts);
  // Two columns of rows drawn down the whole height: two parts, not one per band.
  map.drew({W, 0, 2 * W, 40 * H});
  map.drew({5 * W + 1, 0, 6 * W - 1, 40 * H});
  map.clear({0, 0, 8 * W, 40 * H}, parts);
  EXPECT_EQ(parts.size(), 2u);
  EXPECT_EQ(areaOf(parts), 2LL * W * 40 * H);
  map.clear({0, 0, 8 * W, 40 * H}, parts);
  EXPECT_TRUE(parts.empty());
  map.setPixel(0xFF000000);
  map.clear({0, 0, 8 * W, 40 * H}, parts);
  EXPECT_EQ(areaOf(parts), 8LL * W * 40 * H);
}

// Parts drawn side by side, each on a copy of the map and only within its own rows: after the
// join each part's rows are as its copy knows them, whatever another copy drew there outside its
// clip; rows of no part, or of two, are known only where every copy still knows them.
TEST(BackgroundMap, AJoinTakesEachPartsRowsFromItsCopyAndTheRestWhereAllStillKnowThem) {
  const int width = 4 * W, height = 6 * H;
  const Box all{0, 0, width, height};
  struct Case {
    const char* name;
    bool knownBefore;  // everything cleared before the copies were made
    int split;         // the first part's rows end, the second's start, here
    int firstTop, secondBottom;
    std::vector<Box> firstClears, firstDrawn, secondClears, secondDrawn;
    std::vector<Box> known;  // after the join
  };
  const Case cases[] = {
      {"each part clears its rows, one draws in them",
       false,
       3 * H,
       0,
       height,
       {{0, 0, width, 3 * H}},
       {},
       {{0, 3 * H, width, height}},
       {{W + 1, 4 * H + 1, W + 2, 4 * H + 2}},
       {{0, 0, width, 4 * H},
        {0, 5 * H, width, height},
        {0, 4 * H, W, 5 * H},
        {2 * W, 4 * H, width, 5 * H}}},
      {"a drawing reaching into the other part's rows leaves them as that part knows them",
       true,
       3 * H,
       0,
       height,
       {},
       {{0, 2 * H + 1, W, 4 * H}},
       {},
       {},
       {{0, 0, width, 2 * H}, {W, 2 * H, width, 3 * H}, {0, 3 * H, width, height}}},
      {"rows of no part are known where both copies still know them",
       true,
       2 * H,
       H,
       3 * H,
       {},
       {{0, 5 * H, W, 5 * H + 1}},
       {},
       {{3 * W, 0, 3 * W + 1, 1}},
       {{0, H, width, 5 * H}, {W, 5 * H, width, height}, {0, 0, 3 * W, H}}},
      {"a row both parts share is known where both copies still know it",
       true,
       H + 4,
       0,
       height,
       {},
       {{0, H, 1, H + 1}},
       {},
       {{2 * W, H + 5, 2 * W + 1, H + 6}},
       {{0, 0, width, H},
        {0, 2 * H, width, height},
        {W, H, 2 * W, 2 * H},
        {3 * W, H, width, 2 * H}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BackgroundMap map(width, height);
    map.setPixel(0xFFFFFFFF);
    std::vector<Box> parts;
    if (c.knownBefore) map.clear(all, parts);
    BackgroundMap first = map, second = map;
    for (const Box& b : c.firstClears) first.clear(b, parts);
    for (const Box& b : c.firstDrawn) first.drew(b);
    for (const Box& b : c.secondClears) second.clear(b, parts);
    for (const Box& b : c.secondDrawn) second.drew(b);
    map.join({{&first, c.firstTop, c.split}, {&second, c.split, c.secondBottom}});
    map.clear(all, parts);
    expectCovers(parts, all, c.known);
  }
}

}  // namespace
}  // namespace ui::raster
