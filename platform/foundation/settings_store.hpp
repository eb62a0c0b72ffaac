#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/property_value.hpp"

struct sqlite3;

namespace foundation {

// One settings suite in SQLite: a table of key, kind and value. The file is shared safely by
// several connections and processes (WAL, a busy time-out); every read goes to the file.
class SettingsStore {
 public:
  // None when the file cannot be opened or is not a settings database (another program's
  // `entries` table included). A file that may only be read opens for reading.
  static std::shared_ptr<SettingsStore> open(const std::filesystem::path& file);
  // A store that lives in memory for the life of the process, one per name.
  static std::shared_ptr<SettingsStore> inMemory(const std::string& name);

  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // None when absent, or when the stored bytes no longer read as a value (text that is not
  // UTF-8 among them).
  std::optional<PropertyValue> read(std::string_view key);
  PropertyValue::Dictionary readAll();
  // Both answer false, and say why in the debug output, when the file did not change.
  bool write(std::string_view key, const PropertyValue& value);
  bool remove(std::string_view key);
  // Reads the value under `key` and stores what `change` makes of it (none leaves it as it
  // is), in one transaction that no other connection or process can write into. False when
  // the file did not change. An exception from `change` rolls back and passes on.
  bool update(
      std::string_view key,
      const std::function<std::optional<PropertyValue>(std::optional<PropertyValue>)>& change);

 private:
  std::optional<PropertyValue> readLocked(std::string_view key);
  bool writeLocked(std::string_view key, const PropertyValue& value);
  explicit SettingsStore(sqlite3* db) : db_(db) {}
  static std::shared_ptr<SettingsStore> prepare(sqlite3* db);

  std::mutex mutex_;
  sqlite3* db_;
};

}  // namespace foundation
