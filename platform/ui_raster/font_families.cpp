#include "platform/ui_raster/font_families.hpp"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>

#include "platform/ui_raster/app_fonts.hpp"
#include "platform/ui_raster/font_configuration.hpp"

// fontconfig keeps a few hundred bytes of its first initialisation unreachable for the life of
// the process; leak checking in sanitizer builds would otherwise fail every program that shows
// text. Weak, so that a program with its own list keeps it.
extern "C" __attribute__((weak, used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libx265.so\n";
}

namespace ui {

namespace {

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

bool isGeneric(const std::string& family) {
  static const char* const kGeneric[] = {"sans-serif", "sans",    "serif",    "monospace",
                                         "cursive",    "fantasy", "system-ui"};
  std::string l = lower(family);
  return std::any_of(std::begin(kGeneric), std::end(kGeneric),
                     [&](const char* g) { return l == g; });
}

// Names may not carry the separators of a family list.
bool isUsableName(const std::string& family) {
  return !family.empty() && family.size() < 256 &&
         family.find_first_of(",;\n\r") == std::string::npos &&
         family.find('\0') == std::string::npos;
}

// The family fontconfig picks for a generic name, without language preferences.
std::optional<std::string> matchGeneric(const std::string& family) {
  raster::systemFontConfiguration();
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return std::nullopt;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::optional<std::string> out;
  FcChar8* name = nullptr;
  if (match && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name)
    out = std::string(reinterpret_cast<const char*>(name));
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return out;
}

}  // namespace

FontFamilies::FontFamilies(FontFamilyOptions options) : options_(std::move(options)) {}

bool FontFamilies::isInstalled(const std::string& family) const {
  if (!isUsableName(family)) return false;
  raster::systemFontConfiguration();
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return false;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* fonts = objects ? FcFontList(nullptr, pattern, objects) : nullptr;
  bool found = fonts && fonts->nfont > 0;
  if (fonts) FcFontSetDestroy(fonts);
  if (objects) FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return found;
}

std::optional<std::string> FontFamilies::installedFor(const std::string& family) const {
  std::string key = lower(family);
  const std::uint64_t registered = registeredFontCount();
  {
    std::lock_guard lock(mutex_);
    // A family looked up as missing may have been registered since.
    if (registered != cachedWith_) {
      cache_.clear();
      cachedWith_ = registered;
    }
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  }
  std::optional<std::string> out;
  if (!isUsableName(family)) {
    out = std::nullopt;
  } else if (isGeneric(family)) {
    out = matchGeneric(family);
  } else if (isInstalled(family)) {
    out = family;
  } else {
    for (const auto& [name, substitute] : options_.substitutes) {
      if (lower(name) == key && isInstalled(substitute)) {
        out = substitute;
        break;
      }
    }
  }
  std::lock_guard lock(mutex_);
  if (cachedWith_ == registered) cache_[key] = out;
  return out;
}

std::vector<std::string> FontFamilies::resolve(
    const std::optional<std::string>& family,
    const std::optional<std::vector<std::string>>& fallback) const {
  std::vector<std::string> out;
  auto add = [&](const std::string& name) {
    auto installed = installedFor(name);
    if (!installed) return;
    std::string key = lower(*installed);
    if (std::none_of(out.begin(), out.end(), [&](const std::string& s) { return lower(s) == key; }))
      out.push_back(*installed);
  };
  add(family && !family->empty() ? *family : options_.defaultFamily);
  if (fallback)
    for (const auto& f : *fallback) add(f);
  add(options_.cjkFamily);
  return out;
}

std::string FontFamilies::familyList(
    const std::optional<std::string>& family,
    const std::optional<std::vector<std::string>>& fallback) const {
  // Every paragraph describes its fonts: the lists made are kept, by the names asked for (each
  // with its length, so that no two requests share a key; a missing family or fallback list asks
  // for the same as an empty one).
  std::string key;
  auto addToKey = [&](const std::string& name) {
    key += std::to_string(name.size());
    key += ':';
    key += name;
  };
  addToKey(family ? *family : std::string());
  if (fallback)
    for (const auto& f : *fallback) addToKey(f);
  const std::uint64_t registered = registeredFontCount();
  {
    std::lock_guard lock(mutex_);
    if (registered != cachedWith_) {
      cache_.clear();
      lists_.clear();
      cachedWith_ = registered;
    }
    if (auto it = lists_.find(key); it != lists_.end()) return it->second;
  }
  std::string out;
  for (const auto& f : resolve(family, fallback)) {
    if (!out.empty()) out += ",";
    out += f;
  }
  std::lock_guard lock(mutex_);
  if (cachedWith_ == registered) {
    if (lists_.size() >= kMaxLists) lists_.clear();
    lists_.emplace(std::move(key), out);
  }
  return out;
}

}  // namespace ui
