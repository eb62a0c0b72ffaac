#pragma once
// The font configuration of this process (internal): the platform's system fonts, the families a
// phone draws every script and emoji with, read from a configuration and a cache made when the
// platform was built (fonts/ beside this library, see fonts/make_font_config.py). Set up once,
// before the first font is looked up; everything in this library that asks fontconfig calls
// systemFontConfiguration() first. A process that cannot read it lays text out with the
// machine's own configuration and says so on stderr.
#include <filesystem>
#include <string>

typedef struct _FcConfig FcConfig;

namespace ui::raster {

struct FontConfiguration {
  // The configuration file in use; empty when the machine's own is used instead.
  std::filesystem::path file;
  // Why the file could not be used ("" when it was).
  std::string error;
};

// Makes the platform's configuration fontconfig's current one on the first call (the file named
// by NIMBO_FONT_CONFIG, else fonts/fonts.conf beside this library); answers what it did.
const FontConfiguration& systemFontConfiguration();

// The configuration read from a file with its fonts built from its cache, or null with the
// reason in `error`. The caller owns the result (FcConfigDestroy).
FcConfig* readFontConfiguration(const std::filesystem::path& file, std::string& error);

// Where the platform's configuration is looked for when NIMBO_FONT_CONFIG names none.
std::filesystem::path defaultFontConfigurationFile();

}  // namespace ui::raster
