// Texts for benchmark rows that differ from row to row as a real list's do: titles and second
// lines of mixed Chinese and ASCII words, the second lines longer than a phone's row (so they are
// ellipsised). Made from the row's index, so every run shows the same rows.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace bench {

inline constexpr std::string_view kRowWords[] = {
    "晨间新闻", "Morning", "播客",     "访谈录", "weekend", "城市漫步", "Live",   "音乐现场",
    "podcast",  "夜读",    "第二季",   "talk",   "纪录片",  "2024",     "独家",   "review",
    "书单",     "jazz",    "电影原声", "city",   "旅行",    "vlog",     "周末",   "AI",
    "读书会",   "remix",   "小说",     "news",   "咖啡",    "studio",   "慢生活", "FM"};

// `count` words picked from the seed, separated by spaces.
inline std::string rowWords(std::uint64_t seed, int count) {
  std::string out;
  std::uint64_t x = seed * 6364136223846793005ull + 1442695040888963407ull;
  for (int i = 0; i < count; ++i) {
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    if (i) out += ' ';
    out += kRowWords[(x >> 33) % std::size(kRowWords)];
  }
  return out;
}

// A row's title: its number and a few words.
inline std::string rowTitle(std::uint64_t row) {
  return "第" + std::to_string(row) + "期 " + rowWords(row, 3);
}

// A row's second line: longer than a phone's row, and other words each generation.
inline std::string rowSecondLine(std::uint64_t row, std::uint64_t generation = 0) {
  return rowWords(row * 7919 + generation * 104729 + 17, 14) + " · " + std::to_string(row);
}

}  // namespace bench
