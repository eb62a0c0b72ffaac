/*
 * Turns "&"- and "="-separated text into a map value by running one splitter at two levels. Pieces
 * are stored as they stand, with no percent-decoding.
 */
#include "module/pages/demos/parameter_text.hpp"

#include <string>
#include <vector>

namespace app {
namespace {

// Returns at least one piece, even for empty text, so front() and back() are valid on the result.
// The pieces are views into the text, hence the string copies made for the map.
std::vector<std::string_view> splitAll(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

}  // namespace

channels::Value parseParameterText(std::string_view text) {
  channels::ValueMap map;
  for (std::string_view part : splitAll(text, '&')) {
    const auto pieces = splitAll(part, '=');
    map.set(channels::Value(std::string(pieces.front())),
            channels::Value(std::string(pieces.back())));
  }
  return channels::Value(std::move(map));
}

}  // namespace app
