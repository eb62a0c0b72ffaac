#pragma once
// The direction of a text's first strong character (rules P2 and P3 of the Unicode
// bidirectional algorithm): the paragraph direction a platform's "natural" writing direction
// takes for it.
#include <string_view>

namespace runtime {

enum class StrongDirection { none, leftToRight, rightToLeft };

// Characters inside an isolate (LRI, RLI or FSI up to its PDI) do not count; invalid UTF-8 reads
// as U+FFFD, which is not strong. None when the text has no strong character.
StrongDirection firstStrongDirection(std::string_view text);

}  // namespace runtime
