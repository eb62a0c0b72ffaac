#pragma once
// The problems of settled screens, for the runners that print them: layouts that still overflow,
// cut a text or squeeze a fixed-size view, and texts of the last frame too faint to read,
// painted over each other or drawn with a missing glyph. Each
// is listed once, under the first screen that showed it.
#include <string>
#include <vector>

namespace ui {

class WidgetsBinding;

class ScreenProblemLog {
 public:
  // Checks the binding's screen as it is now (its last frame for legibility).
  void check(const std::string& screen, WidgetsBinding& binding);
  // The problems of the binding's screen as it is now, "kind: description At: where".
  static std::vector<std::string> find(WidgetsBinding& binding);
  // Lists the problems found on a screen (found before with find).
  void add(const std::string& screen, const std::vector<std::string>& found);
  // "screen: kind: description At: where", one a problem, in the order found.
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> seen_;
  std::vector<std::string> lines_;
};

}  // namespace ui
