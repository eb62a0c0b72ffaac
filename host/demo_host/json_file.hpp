#pragma once

#include <filesystem>
#include <vector>

#include "platform/runtime/json.hpp"

namespace host {

// Reads a JSON file; a missing or bad file is an error that names it.
runtime::Json readJsonFile(const std::filesystem::path& path);

// The *.json files directly inside a folder, in file-name order; none when there is no folder.
std::vector<std::filesystem::path> jsonFilesIn(const std::filesystem::path& folder);

}  // namespace host
