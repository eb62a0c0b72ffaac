/*
 * Reads JSON files from disk for the demo host and lists the ones in a folder, afresh at each
 * call.
 */
#include "host/demo_host/json_file.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/runtime/errors.hpp"

namespace host {

runtime::Json readJsonFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw runtime::StateError("cannot read " + path.string());
  std::stringstream text;
  text << in.rdbuf();
  try {
    return runtime::json::decode(text.str());
  } catch (const runtime::Error& e) {
    // The decoder sees only text, so the path is added here.
    throw runtime::FormatException(path.string() + ": " + e.toString());
  }
}

std::vector<std::filesystem::path> jsonFilesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  // With the error code, a missing folder gives an empty list instead of an exception.
  if (!std::filesystem::is_directory(folder, error)) return files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") {
      files.push_back(entry.path());
    }
  }
  // Directory iteration has no set order, and the order decides which file's answer wins.
  std::sort(files.begin(), files.end(),
            [](const auto& a, const auto& b) { return a.filename() < b.filename(); });
  return files;
}

}  // namespace host
