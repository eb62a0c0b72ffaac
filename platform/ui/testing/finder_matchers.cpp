/*
 * Turns a finder's widget count into gmock matchers. Each public matcher function picks a range
 * and a wording, and counting wraps them in a CountMatcher. The tree is searched only when the
 * matcher runs.
 */
#include "platform/ui/testing/finder_matchers.hpp"

#include <limits>
#include <string>

namespace ui::testing {

namespace {

std::string widgets(std::size_t n) {
  if (n == 0) return "nothing";
  if (n == 1) return "one widget";
  return std::to_string(n) + " widgets";
}

// Matches when the finder finds between min and max widgets.
class CountMatcher : public ::testing::MatcherInterface<const Finder&> {
 public:
  CountMatcher(std::size_t min, std::size_t max, std::string expectation)
      : min_(min), max_(max), expectation_(std::move(expectation)) {}

  bool MatchAndExplain(const Finder& finder,
                       ::testing::MatchResultListener* listener) const override {
    // Counted once, so that the explanation and the verdict rest on the same search.
    std::size_t n = finder.count();
    *listener << "which finds " << widgets(n);
    return n >= min_ && n <= max_;
  }
  void DescribeTo(std::ostream* os) const override { *os << "finds " << expectation_; }
  void DescribeNegationTo(std::ostream* os) const override {
    *os << "does not find " << expectation_;
  }

 private:
  std::size_t min_;
  std::size_t max_;
  std::string expectation_;
};

::testing::Matcher<const Finder&> counting(std::size_t min, std::size_t max,
                                           std::string expectation) {
  // MakeMatcher takes ownership of the new object.
  return ::testing::MakeMatcher(new CountMatcher(min, max, std::move(expectation)));
}

}  // namespace

void PrintTo(const Finder& finder, std::ostream* os) { *os << finder.description(); }

::testing::Matcher<const Finder&> findsNothing() { return counting(0, 0, "nothing"); }

::testing::Matcher<const Finder&> findsOneWidget() { return counting(1, 1, "exactly one widget"); }

::testing::Matcher<const Finder&> findsWidgets() {
  // The largest size_t stands for no upper bound.
  return counting(1, std::numeric_limits<std::size_t>::max(), "at least one widget");
}

::testing::Matcher<const Finder&> findsNWidgets(std::size_t n) {
  // 0 reads "finds nothing" and 2 reads "finds exactly 2 widgets"; "exactly nothing" would spoil
  // the sentence.
  return counting(n, n, n == 0 ? widgets(n) : "exactly " + widgets(n));
}

}  // namespace ui::testing
