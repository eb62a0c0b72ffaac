#pragma once

namespace viewkit {

enum class TextAlignment { leading, center, trailing };

// Where a text that does not fit its lines is cut.
enum class TruncationMode { head, middle, tail };

}  // namespace viewkit
