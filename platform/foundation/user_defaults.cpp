/*
 * Backs settings suites with a SettingsStore and lays registered defaults underneath what is
 * stored. A factory picks the store for a suite (a group container, the home folder or memory),
 * and the resulting object sends its writes, updates and removals there. The typed getters funnel
 * through objectForKey, so they share one lookup order: the stored value, then the registration
 * domain. One mutex guards the process-wide standard suite; another, held per object, guards its
 * registered values.
 */
#include "platform/foundation/user_defaults.hpp"

#include <filesystem>

#include "platform/foundation/bundle.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/settings_store.hpp"
#include "platform/runtime/debug_print.hpp"

namespace foundation {
namespace {

constexpr std::size_t kMaxSuiteNameLength = 255;

// The name becomes part of a file path, so it is checked before any folder is looked up. The
// isSafeFileName test has to stay first: front() on an empty view is undefined.
bool validSuiteName(std::string_view name) {
  return isSafeFileName(name) && name.front() != '.' && name.size() <= kMaxSuiteNameLength;
}

// <folder>/Library/Preferences/<name>.sqlite, with the folders made when missing.
std::shared_ptr<SettingsStore> openIn(const std::filesystem::path& folder, std::string_view name) {
  const auto preferences = folder / "Library" / "Preferences";
  std::error_code ec;
  // The error_code overload turns a failure into a null store instead of an exception. Folders
  // that already exist are not an error.
  std::filesystem::create_directories(preferences, ec);
  if (ec) return nullptr;
  return SettingsStore::open(preferences / (std::string(name) + ".sqlite"));
}

// The process's own suites: in its home folder, or in memory when it has none.
std::shared_ptr<SettingsStore> openPrivate(std::string_view name) {
  // With a home folder, a failed open is passed on as null rather than replaced by memory; each
  // caller decides what that means.
  if (const auto home = FileManager::defaultManager().homeDirectory()) return openIn(*home, name);
  return SettingsStore::inMemory(std::string(name));
}

std::string standardSuiteName() {
  const auto identifier = Bundle::mainBundle()->bundleIdentifier();
  if (identifier && validSuiteName(*identifier)) return *identifier;
  return "standard";
}

std::mutex& standardMutex() {
  static std::mutex m;
  return m;
}

// To be touched only with standardMutex() held.
std::shared_ptr<UserDefaults>& standardSlot() {
  static std::shared_ptr<UserDefaults> slot;
  return slot;
}

}  // namespace

UserDefaults::UserDefaults(std::string suiteName, std::shared_ptr<SettingsStore> store)
    : suiteName_(std::move(suiteName)), store_(std::move(store)) {}

UserDefaults::~UserDefaults() = default;

std::shared_ptr<UserDefaults> UserDefaults::standardUserDefaults() {
  // Held across the opening too, so threads racing on the first call end up with one shared object
  // and one registration domain.
  std::lock_guard lock(standardMutex());
  auto& slot = standardSlot();
  if (!slot) {
    const std::string name = standardSuiteName();
    auto store = openPrivate(name);
    // Should the home folder be unusable, the suite still works for the life of the process.
    if (!store) {
      runtime::debugPrint("settings: the standard suite cannot be stored; keeping it in memory");
      store = SettingsStore::inMemory(name);
    }
    slot = std::make_shared<UserDefaults>(name, std::move(store));
  }
  return slot;
}

void UserDefaults::resetStandardUserDefaults() {
  std::lock_guard lock(standardMutex());
  // Only the slot lets go. Holders of the old pointer keep a working object, which from then on is
  // separate from the standard suite.
  standardSlot().reset();
}

std::shared_ptr<UserDefaults> UserDefaults::initWithSuiteName(std::string_view suiteName) {
  if (!validSuiteName(suiteName)) return nullptr;
  std::shared_ptr<SettingsStore> store;
  // The container is tried before the prefix, so a name that has one is stored there whatever it
  // looks like. A "group." name without a container is refused, since a private file would not be
  // shared with the group.
  if (const auto container =
          FileManager::defaultManager().containerURLForSecurityApplicationGroupIdentifier(
              suiteName)) {
    store = openIn(*container, suiteName);
  } else if (suiteName.starts_with("group.")) {
    return nullptr;
  } else {
    store = openPrivate(suiteName);
  }
  // Unlike the standard suite, a named one has no fallback to memory when its file cannot be
  // opened.
  if (!store) return nullptr;
  return std::make_shared<UserDefaults>(std::string(suiteName), std::move(store));
}

// With 5 registered and 7 stored the answer is 7; once the stored value is removed it is 5 again.
// The store is read before the lock is taken, so the mutex covers only the map lookup and the copy
// out of it.
std::optional<PropertyValue> UserDefaults::objectForKey(std::string_view key) const {
  if (auto stored = store_->read(key)) return stored;
  std::lock_guard lock(registrationMutex_);
  auto it = registered_.find(key);
  if (it == registered_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const {
  auto value = objectForKey(key);
  if (!value || !value->text()) return std::nullopt;
  return *value->text();
}

// A stored value of another kind gives none even when a fitting default is registered, because
// objectForKey has already settled on the stored one. The other typed getters behave alike.
std::optional<std::int64_t> UserDefaults::integerForKey(std::string_view key) const {
  auto value = objectForKey(key);
  return value ? value->integer() : std::nullopt;
}

std::optional<double> UserDefaults::doubleForKey(std::string_view key) const {
  auto value = objectForKey(key);
  return value ? value->real() : std::nullopt;
}

std::optional<bool> UserDefaults::boolForKey(std::string_view key) const {
  auto value = objectForKey(key);
  return value ? value->boolean() : std::nullopt;
}

std::optional<Date> UserDefaults::dateForKey(std::string_view key) const {
  auto value = objectForKey(key);
  return value ? value->date() : std::nullopt;
}

std::optional<Data> UserDefaults::dataForKey(std::string_view key) const {
  auto value = objectForKey(key);
  if (!value || !value->data()) return std::nullopt;
  return *value->data();
}

std::optional<PropertyValue::Array> UserDefaults::arrayForKey(std::string_view key) const {
  auto value = objectForKey(key);
  if (!value || !value->array()) return std::nullopt;
  return *value->array();
}

std::optional<std::vector<std::string>> UserDefaults::stringArrayForKey(
    std::string_view key) const {
  auto list = arrayForKey(key);
  if (!list) return std::nullopt;
  std::vector<std::string> out;
  out.reserve(list->size());
  for (const auto& item : *list) {
    // One entry of another kind voids the whole result: ["a", 1] gives none, not ["a"]. An empty
    // list gives an empty vector.
    if (!item.text()) return std::nullopt;
    out.push_back(*item.text());
  }
  return out;
}

std::optional<PropertyValue::Dictionary> UserDefaults::dictionaryForKey(
    std::string_view key) const {
  auto value = objectForKey(key);
  if (!value || !value->dictionary()) return std::nullopt;
  return *value->dictionary();
}

bool UserDefaults::setObject(const PropertyValue& value, std::string_view key) {
  return store_->write(key, value);
}

bool UserDefaults::removeObjectForKey(std::string_view key) { return store_->remove(key); }

bool UserDefaults::updateObjectForKey(
    std::string_view key,
    const std::function<std::optional<PropertyValue>(std::optional<PropertyValue>)>& change) {
  // Works on the store alone, so a registered default is not handed to `change` as the current
  // value.
  return store_->update(key, change);
}

void UserDefaults::registerDefaults(const PropertyValue::Dictionary& defaults) {
  std::lock_guard lock(registrationMutex_);
  for (const auto& [key, value] : defaults) registered_.insert_or_assign(key, value);
}

PropertyValue::Dictionary UserDefaults::dictionaryRepresentation() const {
  PropertyValue::Dictionary out;
  {
    // The scope ends the lock before the store is read, so a slow read does not hold up other
    // users of the registered values.
    std::lock_guard lock(registrationMutex_);
    out = registered_;
  }
  // Stored entries go in last and so win: registered {a: 1, b: 2} with stored {b: 3} gives {a: 1,
  // b: 3}.
  for (auto& [key, value] : store_->readAll()) out.insert_or_assign(key, std::move(value));
  return out;
}

}  // namespace foundation
