#include "module/main/nmb_args.hpp"

#include <CLI/CLI.hpp>

#include "platform/runtime/errors.hpp"

namespace app {

void NMBArgs::parse(const std::vector<std::string>& args) {
  arguments = args;
  CLI::App parser("App");
  parser.allow_windows_style_options(false);
  parser.set_help_flag();  // the option table has "theme" only
  std::string theme = "system";
  // A single-value option given twice takes its last value, as the usual parsers do.
  parser.add_option("--theme", theme, "light, dark or system")
      ->check(CLI::IsMember({"light", "dark", "system"}))
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  // Texts that are not options are kept (in `arguments`), not an error.
  std::vector<std::string> positional;
  parser.add_option("texts", positional, "other launch texts");
  // CLI11 reads arguments in reverse order from a vector.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    parser.parse(reversed);
  } catch (const CLI::ParseError& e) {
    throw runtime::FormatException(std::string("Bad launch arguments: ") + e.what());
  }
  themeMode = theme == "light"  ? ui::ThemeMode::light
              : theme == "dark" ? ui::ThemeMode::dark
                                : ui::ThemeMode::system;
}

}  // namespace app
