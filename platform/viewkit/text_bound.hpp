#pragma once
// A text cut, before it is laid out, to what its line limit could ever show. Laying out a text
// costs time and memory by its whole length whatever the line limit, so a reply's
// 200,000-character title would be shaped to show two lines. The bound is generous (more
// characters a line than the narrowest glyphs, about a quarter of an em, at 10 points fit on a
// phone's width), so the cut lies past what is drawn, and the drawn text keeps its ellipsis.
#include <cstddef>
#include <optional>
#include <string>

#include "platform/viewkit/text_alignment.hpp"

namespace viewkit {

// Characters (code points) a line can possibly show.
inline constexpr std::size_t kMaxCharactersPerLine = 192;
// Characters a text without a line limit shows at most: more than a phone screen holds of
// ordinary text at 10 points (its frame cuts it long before).
inline constexpr std::size_t kMaxCharactersUnlimited = 4096;

// The text itself when it is within the bound of `lines` (none: no limit); else the part that
// can show: its head for a tail truncation, its tail for a head truncation, both ends for a
// middle one. Cuts fall between code points, so the result stays valid UTF-8.
std::string boundedForLines(const std::string& text, std::optional<int> lines,
                            TruncationMode mode = TruncationMode::tail);

// Characters (code points) a text of `fontSize` points can possibly show in a box of `width` x
// `height` points: no line is lower than three quarters of an em, no character narrower than a
// quarter of one, and a line keeps one character however narrow the box. A side that is not
// finite bounds nothing (the result is then the largest size_t).
std::size_t charactersWithin(double width, double height, double fontSize);

// The text itself when it has at most `bound` code points; else the part of that many that a
// truncation shows (as boundedForLines).
std::string boundedTo(const std::string& text, std::size_t bound,
                      TruncationMode mode = TruncationMode::tail);

}  // namespace viewkit
