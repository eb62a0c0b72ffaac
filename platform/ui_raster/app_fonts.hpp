#pragma once
// Fonts a program brings in files of its own (the fonts of an application's bundle), made known
// to the text engine of this process, as the platform registers a bundle's fonts when it starts.
// Register before the text engine is made: an engine keeps the families it has looked up.
#include <filesystem>
#include <optional>
#include <string>

namespace ui {

// Adds the font file for this process. False, and nothing added, when it is not a font file.
bool registerFontFile(const std::filesystem::path& file);

// The file of the font that draws the first character of `text` when `family` is asked for:
// the family's own font when it has that character, else what the font configuration falls back
// to. None when nothing matches.
std::optional<std::filesystem::path> fontFileFor(const std::string& family,
                                                 const std::string& text);

}  // namespace ui
