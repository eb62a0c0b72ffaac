#pragma once
// Fonts a program brings in files of its own (the fonts of an application's bundle), made known
// to the text engine of this process, as the platform registers a bundle's fonts when it starts.
// Text engines made before a registration see the font from their next paragraph on.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace ui {

// Adds the font file for this process. False, and nothing added, when it is not a font file.
bool registerFontFile(const std::filesystem::path& file);

// How many font files were registered so far: font maps and family lookups made before the
// count last changed are out of date.
std::uint64_t registeredFontCount();

// The file of the font that draws the first character of `text` when `family` is asked for:
// the family's own font when it has that character, else what the font configuration falls back
// to. None when nothing matches.
std::optional<std::filesystem::path> fontFileFor(const std::string& family,
                                                 const std::string& text);

}  // namespace ui
