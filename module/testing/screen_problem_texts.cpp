/*
 * Turns each screen problem taken from the tester into one text, in the order the tester returns
 * them.
 */
#include "module/testing/screen_problem_texts.hpp"

namespace app::testing {

std::vector<std::string> takeScreenProblemTexts(ui::testing::WidgetTester& tester) {
  std::vector<std::string> texts;
  for (const auto& problem : tester.takeScreenProblems()) {
    texts.push_back(problem.description() + " At: " + problem.where());
  }
  return texts;
}

}  // namespace app::testing
