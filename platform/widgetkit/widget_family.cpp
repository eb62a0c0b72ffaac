/*
 * Answers sizes, names and the list of families from one table, so these cannot disagree. Lookups
 * scan its few rows in order; isAccessoryFamily alone names its families itself and must be
 * extended by hand when a lock-screen family is added.
 */
#include "platform/widgetkit/widget_family.hpp"

#include <array>
#include <utility>

namespace widgetkit {
namespace {

struct FamilyRow {
  WidgetFamily family;
  std::string_view name;
  ui::Size size;
};

// The row order is the order allWidgetFamilies gives. The count must match the rows: a larger one
// would leave a trailing row with an empty name that counts as systemSmall again.
constexpr std::array<FamilyRow, 7> kFamilies{{
    {WidgetFamily::systemSmall, "systemSmall", {170, 170}},
    {WidgetFamily::systemMedium, "systemMedium", {364, 170}},
    {WidgetFamily::systemLarge, "systemLarge", {364, 382}},
    {WidgetFamily::systemExtraLarge, "systemExtraLarge", {715, 330}},
    {WidgetFamily::accessoryCircular, "accessoryCircular", {76, 76}},
    {WidgetFamily::accessoryRectangular, "accessoryRectangular", {172, 76}},
    {WidgetFamily::accessoryInline, "accessoryInline", {257, 26}},
}};

const FamilyRow& row(WidgetFamily family) {
  for (const auto& r : kFamilies) {
    if (r.family == family) return r;
  }
  // A value without a row gets the systemSmall one, so the reference is always valid.
  return kFamilies[0];
}

}  // namespace

const std::vector<WidgetFamily>& allWidgetFamilies() {
  static const std::vector<WidgetFamily> all = [] {
    std::vector<WidgetFamily> out;
    for (const auto& r : kFamilies) out.push_back(r.family);
    return out;
  }();
  return all;
}

ui::Size widgetSize(WidgetFamily family) { return row(family).size; }

bool isAccessoryFamily(WidgetFamily family) {
  return family == WidgetFamily::accessoryCircular ||
         family == WidgetFamily::accessoryRectangular || family == WidgetFamily::accessoryInline;
}

std::string_view toString(WidgetFamily family) { return row(family).name; }

std::optional<WidgetFamily> widgetFamilyNamed(std::string_view name) {
  for (const auto& r : kFamilies) {
    // The match is exact, including case: "systemmedium" finds nothing.
    if (r.name == name) return r.family;
  }
  return std::nullopt;
}

}  // namespace widgetkit
