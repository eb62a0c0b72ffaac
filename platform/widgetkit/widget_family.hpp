#pragma once
// Widget families and their sizes. Sizes are those of one phone: a 6.7-inch model with a
// 430 x 932 point screen at scale 3 (the largest current phone size class). The extra-large
// family exists on tablets only; it takes the tablet's extra-large size here so it can still be
// drawn.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/foundation/geometry.hpp"

namespace widgetkit {

enum class WidgetFamily {
  systemSmall,
  systemMedium,
  systemLarge,
  systemExtraLarge,
  accessoryCircular,
  accessoryRectangular,
  accessoryInline,
};

// Every family, home-screen ones first.
const std::vector<WidgetFamily>& allWidgetFamilies();
// The size of a widget of the family, in points.
ui::Size widgetSize(WidgetFamily family);
// Lock-screen families (no container background of their own, no content margins).
bool isAccessoryFamily(WidgetFamily family);
// The family's name as written in code ("systemMedium"); none for an unknown name.
std::string_view toString(WidgetFamily family);
std::optional<WidgetFamily> widgetFamilyNamed(std::string_view name);

// The family as an environment value of views (viewkit::EnvironmentValues::get<WidgetFamilyKey>).
struct WidgetFamilyKey {
  using Value = WidgetFamily;
  static Value defaultValue() { return WidgetFamily::systemSmall; }
};

}  // namespace widgetkit
