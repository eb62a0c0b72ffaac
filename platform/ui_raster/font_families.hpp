#pragma once
// Turns a text style's family and fallback list into families this machine has: families it
// lacks are replaced by their configured stand-ins (the platform's CJK family by a Noto CJK one)
// or dropped, and the CJK family always comes last so that Chinese text finds its glyphs.
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace ui {

struct FontFamilyOptions {
  // The family of text that names none ("sans-serif" is resolved to the installed font).
  std::string defaultFamily = "sans-serif";
  // The last resort for characters no named family covers.
  std::string cjkFamily = "Noto Sans CJK SC";
  // Stand-ins for families the machine may lack, by case-insensitive name.
  std::map<std::string, std::string> substitutes = {
      {"PingFang SC", "Noto Sans CJK SC"}, {"PingFang TC", "Noto Sans CJK TC"},
      {"PingFang HK", "Noto Sans CJK HK"}, {"Hiragino Sans GB", "Noto Sans CJK SC"},
      {"Heiti SC", "Noto Sans CJK SC"},
  };
};

class FontFamilies {
 public:
  explicit FontFamilies(FontFamilyOptions options = {});

  // Installed families, in order and without repeats, for a style's family and fallbacks.
  std::vector<std::string> resolve(const std::optional<std::string>& family,
                                   const std::optional<std::vector<std::string>>& fallback) const;
  // The same as one comma-separated list, the form font descriptions take.
  std::string familyList(const std::optional<std::string>& family,
                         const std::optional<std::vector<std::string>>& fallback) const;
  // Whether fontconfig knows a font of exactly this family (case-insensitive).
  bool isInstalled(const std::string& family) const;
  const FontFamilyOptions& options() const { return options_; }

 private:
  std::optional<std::string> installedFor(const std::string& family) const;

  FontFamilyOptions options_;
  mutable std::mutex mutex_;
  mutable std::map<std::string, std::optional<std::string>> cache_;
  // Family lists made, by the names they were made for (a few styles' worth).
  mutable std::unordered_map<std::string, std::string> lists_;
  static constexpr std::size_t kMaxLists = 256;
  // The registered font count the caches were filled with.
  mutable std::uint64_t cachedWith_ = 0;
};

}  // namespace ui
