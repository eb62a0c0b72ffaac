/*
 * Maps the nine view weights in order onto the toolkit's w100 to w900.
 */
#include "platform/viewkit/font.hpp"

namespace viewkit {

ui::FontWeight Font::uiWeight() const {
  switch (weight) {
    case Weight::ultraLight:
      return ui::FontWeight::w100;
    case Weight::thin:
      return ui::FontWeight::w200;
    case Weight::light:
      return ui::FontWeight::w300;
    case Weight::regular:
      return ui::FontWeight::w400;
    case Weight::medium:
      return ui::FontWeight::w500;
    case Weight::semibold:
      return ui::FontWeight::w600;
    case Weight::bold:
      return ui::FontWeight::w700;
    case Weight::heavy:
      return ui::FontWeight::w800;
    case Weight::black:
      return ui::FontWeight::w900;
  }
  // Reached only by a value outside the enumerators, such as one from a cast, which is then
  // treated as regular.
  return ui::FontWeight::w400;
}

}  // namespace viewkit
