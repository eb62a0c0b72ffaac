/*
 * Adds font files to the process's current fontconfig configuration and asks that configuration
 * which file would draw a character. Each successful registration raises an atomic counter, which
 * holders of cached font data can compare with the value they saw earlier.
 */
#include "platform/ui_raster/app_fonts.hpp"

#include <fontconfig/fontconfig.h>

#include <atomic>

#include "platform/ui_raster/font_configuration.hpp"

namespace ui {

namespace {
std::atomic<std::uint64_t> registered{0};
}  // namespace

bool registerFontFile(const std::filesystem::path& file) {
  raster::systemFontConfiguration();
  const auto* name = reinterpret_cast<const FcChar8*>(file.c_str());
  FcFontSet* scanned = FcFontSetCreate();
  if (!scanned) return false;
  // The file is scanned into a throwaway set first, so a file without a font face never reaches
  // the configuration. A scan can succeed and still find none, hence the count check.
  const bool isFont =
      FcFileScan(scanned, nullptr, nullptr, nullptr, name, FcFalse) == FcTrue && scanned->nfont > 0;
  FcFontSetDestroy(scanned);
  if (!isFont || FcConfigAppFontAddFile(FcConfigGetCurrent(), name) != FcTrue) return false;
  // Raised only after the font is added: the release pairs with the acquire in
  // registeredFontCount, so a thread that sees the new count also sees the addition. Registering a
  // file twice counts twice.
  registered.fetch_add(1, std::memory_order_release);
  return true;
}

std::uint64_t registeredFontCount() { return registered.load(std::memory_order_acquire); }

std::optional<std::filesystem::path> fontFileFor(const std::string& family,
                                                 const std::string& text) {
  FcChar32 first = 0;
  const auto* bytes = reinterpret_cast<const FcChar8*>(text.data());
  const int length = static_cast<int>(text.size());
  // Empty text and a malformed first UTF-8 sequence both end here.
  if (length == 0 || FcUtf8ToUcs4(bytes, &first, length) <= 0) return std::nullopt;
  raster::systemFontConfiguration();
  FcPattern* pattern = FcPatternCreate();
  FcCharSet* wanted = FcCharSetCreate();
  std::optional<std::filesystem::path> out;
  if (pattern && wanted && FcCharSetAddChar(wanted, first)) {
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    // Both substitutions have to come before the match, which expects a completed pattern.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* path = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path) {
      // The string belongs to the match, so it is copied before the match is destroyed.
      out = std::filesystem::path(reinterpret_cast<const char*>(path));
    }
    if (match) FcPatternDestroy(match);
  }
  if (wanted) FcCharSetDestroy(wanted);
  if (pattern) FcPatternDestroy(pattern);
  return out;
}

}  // namespace ui
