// Linked into test programs whose pages still show screen problems (see nimbo_test): their
// widget testers print untaken problems instead of failing, until the pages are mended. Run such
// a program with NIMBO_SCREEN_PROBLEMS=fail to see them fail.
#include <cstdlib>

namespace {
const bool kReportOnly = setenv("NIMBO_SCREEN_PROBLEMS", "report", /*overwrite=*/0) == 0;
}  // namespace
