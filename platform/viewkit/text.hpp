#pragma once
// A text, sized to fit: it takes the width its lines need up to what it is offered, wraps at
// word boundaries, stops at the environment's line limit and ends a cut text with an ellipsis.
// A one-line text with a minimum scale factor below 1 first gets smaller, down to that factor of
// its size, to fit the width it is offered, and is cut only then.
// Font, colour, line spacing, alignment and limit come from the environment (the modifiers).
// Redacted for a placeholder, it draws a rounded bar in its place.
#include <string>

#include "platform/viewkit/text_bound.hpp"
#include "platform/viewkit/view.hpp"

namespace viewkit {

struct Text : View<Text> {
  std::string content;

  // Kept at most at what any text can show (see boundedForLines), with its head and its tail
  // (a head or middle truncation shows the tail): the view value is copied at every modifier
  // and build.
  explicit Text(std::string text)
      : content(boundedForLines(text, std::nullopt, TruncationMode::middle)) {}
  ui::WidgetPtr build(const ViewContext& context) const;
};

// The toolkit's style for text drawn under this environment.
ui::TextStyle textStyleFor(const EnvironmentValues& environment);

// The width `text` takes on one line in `font` (as the platform's string measuring gives it): for
// views that must leave a text a given part of itself.
double lineWidthOf(const std::string& text, const Font& font);

}  // namespace viewkit
