#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/property_value.hpp"

namespace foundation {

class SettingsStore;

// A settings suite shaped like the platform's user defaults. Values are stored at once in the
// suite's SQLite file, which the host application and the extensions can use at the same time;
// every read goes to the file, so a write from another process is seen by the next read.
// A suite named after an app group lives in that group's container; other suites and the
// standard suite live in the process's home folder (in memory when no home is set).
//
// Typed reads answer none when nothing is stored (and nothing is registered) under the key or
// when the value is of another kind. The registration domain of each object holds defaults that
// apply while no value is stored. Thread-safe.
class UserDefaults {
 public:
  // The process's standard suite, made on first use.
  static std::shared_ptr<UserDefaults> standardUserDefaults();
  // Drops the standard suite, so the next standardUserDefaults() opens it afresh (with an empty
  // registration domain); for tests and for a change of the home folder.
  static void resetStandardUserDefaults();

  // A named suite; none when it cannot be opened: a name that is empty, longer than 255 bytes,
  // starts with "." or holds "/", "\" or a NUL; an app-group suite ("group." names) whose
  // container is absent; or a file that cannot be opened. None is a normal outcome.
  static std::shared_ptr<UserDefaults> initWithSuiteName(std::string_view suiteName);

  const std::string& suiteName() const { return suiteName_; }

  std::optional<PropertyValue> objectForKey(std::string_view key) const;
  std::optional<std::string> stringForKey(std::string_view key) const;
  std::optional<std::int64_t> integerForKey(std::string_view key) const;
  std::optional<double> doubleForKey(std::string_view key) const;
  std::optional<bool> boolForKey(std::string_view key) const;
  std::optional<Date> dateForKey(std::string_view key) const;
  std::optional<Data> dataForKey(std::string_view key) const;
  std::optional<PropertyValue::Array> arrayForKey(std::string_view key) const;
  // A list whose every entry is text; none otherwise.
  std::optional<std::vector<std::string>> stringArrayForKey(std::string_view key) const;
  std::optional<PropertyValue::Dictionary> dictionaryForKey(std::string_view key) const;

  // Each returns false when the value could not be stored (it is then not stored).
  bool setObject(const PropertyValue& value, std::string_view key);
  bool setInteger(std::int64_t value, std::string_view key) { return setObject(value, key); }
  bool setDouble(double value, std::string_view key) { return setObject(value, key); }
  bool setBool(bool value, std::string_view key) { return setObject(value, key); }
  // Reads the stored value under `key` (none when absent or unreadable) and stores what
  // `change` makes of it (none stores nothing), in one store transaction: writers in other
  // processes cannot slip in between. False when nothing could be stored.
  bool updateObjectForKey(
      std::string_view key,
      const std::function<std::optional<PropertyValue>(std::optional<PropertyValue>)>& change);
  // False when the value could not be removed (it is then still stored).
  bool removeObjectForKey(std::string_view key);

  // Values are written when set; kept for callers that ask for a write at once.
  bool synchronize() { return true; }

  // Adds to the registration domain (later registrations of a key win).
  void registerDefaults(const PropertyValue::Dictionary& defaults);

  // Registered values overlaid by stored ones.
  PropertyValue::Dictionary dictionaryRepresentation() const;

  UserDefaults(std::string suiteName, std::shared_ptr<SettingsStore> store);
  ~UserDefaults();
  UserDefaults(const UserDefaults&) = delete;
  UserDefaults& operator=(const UserDefaults&) = delete;

 private:
  std::string suiteName_;
  std::shared_ptr<SettingsStore> store_;
  mutable std::mutex registrationMutex_;
  PropertyValue::Dictionary registered_;
};

}  // namespace foundation
