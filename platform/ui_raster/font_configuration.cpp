/*
 * Finds a fontconfig configuration file, loads it with its fonts and makes it current for the
 * process. systemFontConfiguration runs setUp once and hands every caller the same recorded
 * outcome. setUp takes the file from the environment or from beside the library and has
 * readFontConfiguration load it; if that fails, fontconfig's own default stays in force.
 */
#include "platform/ui_raster/font_configuration.hpp"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>

namespace ui::raster {

namespace {

FontConfiguration setUp() {
  FontConfiguration out;
  const char* named = std::getenv("NIMBO_FONT_CONFIG");
  const std::filesystem::path file =
      named && *named ? std::filesystem::path(named) : defaultFontConfigurationFile();
  std::string error;
  FcConfig* config = readFontConfiguration(file, error);
  if (config) {
    // Made current before anything initialises fontconfig, it is never replaced by the
    // machine's configuration, whose loading alone costs more than a first frame's text.
    FcConfigSetCurrent(config);
    FcConfigDestroy(config);  // the current configuration holds its own reference
    out.file = file;
  } else {
    out.error = error;
    std::fprintf(stderr, "fonts: %s; text is laid out with the machine's font configuration\n",
                 error.c_str());
  }
  return out;
}

}  // namespace

std::filesystem::path defaultFontConfigurationFile() {
  Dl_info info{};
  // Looking up this function's own address yields the path of the binary that contains it. On
  // failure the empty path makes readFontConfiguration report an error.
  if (dladdr(reinterpret_cast<const void*>(&defaultFontConfigurationFile), &info) == 0 ||
      !info.dli_fname || !*info.dli_fname)
    return {};
  std::error_code ec;
  // Symbolic links are resolved so that fonts is sought beside the real library, not beside a link
  // to it.
  std::filesystem::path library = std::filesystem::canonical(info.dli_fname, ec);
  if (ec) library = info.dli_fname;
  return library.parent_path() / "fonts" / "fonts.conf";
}

FcConfig* readFontConfiguration(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  if (file.empty() || !std::filesystem::is_regular_file(file, ec)) {
    error = "no font configuration at \"" + file.string() + "\"";
    return nullptr;
  }
  FcConfig* config = FcConfigCreate();
  if (!config) {
    error = "no memory for a font configuration";
    return nullptr;
  }
  const auto* name = reinterpret_cast<const FcChar8*>(file.c_str());
  if (FcConfigParseAndLoad(config, name, FcTrue) != FcTrue) {
    error = "the font configuration \"" + file.string() + "\" cannot be read";
  } else if (FcConfigBuildFonts(config) != FcTrue) {
    error = "the fonts of \"" + file.string() + "\" cannot be loaded";
  } else if (FcFontSet* fonts = FcConfigGetFonts(config, FcSetSystem);
             !fonts || fonts->nfont == 0) {
    error = "the font configuration \"" + file.string() + "\" names no font";
  } else {
    return config;
  }
  // Each failure above ends here and releases the configuration; success has already returned it
  // to the caller.
  FcConfigDestroy(config);
  return nullptr;
}

const FontConfiguration& systemFontConfiguration() {
  static std::once_flag once;
  static FontConfiguration configuration;
  // Threads that arrive during setup wait for it to finish. A failed load is remembered and not
  // retried.
  std::call_once(once, [] { configuration = setUp(); });
  return configuration;
}

}  // namespace ui::raster
