#pragma once

#include <cstdint>

#include "platform/foundation/uuid.hpp"

namespace selka {

// One day cell of the hitmap: the sum of the day's marks and how it is drawn.
struct SubjectHitmapData {
  enum class Type : int { marked = 0, markedToday = 1, unmarked = 2, unmarkedToday = 3 };

  // New for every cell each time the cells are made.
  foundation::UUID id;
  std::int64_t marksTotal = 0;
  Type type = Type::unmarked;
};

}  // namespace selka
