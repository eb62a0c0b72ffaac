#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Widget;
class Element;
using BuildContext = Element;
}  // namespace ui

namespace app {

using PageBuilder = std::function<std::shared_ptr<const ui::Widget>(ui::BuildContext& context)>;

// One row of the route table: a URL pattern matched at the start of a URL (or of a line of it),
// a route name beginning with "/", and the page builder.
struct RouteData {
  std::string url;
  std::string name;
  PageBuilder builder;
};

// The route table: 20 rows, made on first use and never changed.
const std::vector<RouteData>& routes();

// The name of the first row whose pattern matches the URL, or none.
std::optional<std::string> getPageFromUri(const std::string& uri);

// The builder of the first row with that name, or none.
const PageBuilder* builderForName(const std::string& name);

}  // namespace app
