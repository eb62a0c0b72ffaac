/*
 * Answers each question about a button size, its name included, from one static table through a
 * shared row lookup.
 */
#include "module/widgets/button/nmb_button_size.hpp"

namespace app {

namespace {

struct SizeRow {
  const char* name;
  double height, fontSize, horMargin, cornerRadius;
};

// The type's numeric value is the index, so the rows must stay in the order of the enumerators.
const SizeRow& row(NMBButtonSizeType type) {
  static const SizeRow rows[] = {
      {"xLarge", 44, 17, 20, 12}, {"large", 36, 15, 15, 9}, {"medium", 28, 13, 8, 6},
      {"xxSmall", 16, 11, 3, 4},  {"system", 0, 17, 0, 0},
  };
  const auto index = static_cast<std::size_t>(type);
  // An index past the end, such as 9, falls back to the last row, system.
  return index < std::size(rows) ? rows[index] : rows[std::size(rows) - 1];
}

}  // namespace

std::string toString(NMBButtonSizeType type) {
  return std::string("NMBButtonSizeType.") + row(type).name;
}

double NMBButtonSize::height(NMBButtonSizeType type) { return row(type).height; }
double NMBButtonSize::fontSize(NMBButtonSizeType type) { return row(type).fontSize; }
double NMBButtonSize::horMargin(NMBButtonSizeType type) { return row(type).horMargin; }
double NMBButtonSize::cornerRadius(NMBButtonSizeType type) { return row(type).cornerRadius; }

}  // namespace app
