// The settings store's reading of a file another program may have written: the first input byte
// picks the shape. 0: the rest is the whole database file; 1: the rest is the column list of an
// `entries` table (the schema check); 2: rows of arbitrary key bytes, kind and value under the
// store's own schema; 3: such a row as the device token of the app group, read by the
// notification service. Nothing may crash or throw; a token is never longer than the bound.
//
// Making, syncing and deleting a database file per input held this target to a few dozen inputs
// a second, so shapes 0-2 hand the store a database in SQLite's memory file system (a path of
// the form "file:/name?vfs=memdb", which the store opens as any other), and shape 3 rewrites
// the one row of the app group's file, which stays open for the whole run.
#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.hpp"
#include "fuzz/short_quarantine.hpp"
#include "notification_service/app_group.hpp"
#include "notification_service/notification_service.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/settings_store.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/runtime/debug_print.hpp"

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
    "value) WITHOUT ROWID";

// A database in memory that lives while this connection is open; every connection to the same
// name shares it, the store's among them.
class MemoryDatabase {
 public:
  MemoryDatabase() {
    if (sqlite3_open_v2(kName, &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI,
                        nullptr) != SQLITE_OK) {
      sqlite3_close(db_);
      db_ = nullptr;
    }
  }
  ~MemoryDatabase() { sqlite3_close(db_); }
  MemoryDatabase(const MemoryDatabase&) = delete;
  MemoryDatabase& operator=(const MemoryDatabase&) = delete;

  static constexpr const char* kName = "file:/settings-fuzz?vfs=memdb";
  sqlite3* get() const { return db_; }

  // Makes the database's bytes exactly `bytes`, as a file written by another program would be.
  void replaceBytes(const std::vector<char>& bytes) {
    sqlite3_file* file = nullptr;
    if (db_ == nullptr ||
        sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        file == nullptr || file->pMethods == nullptr) {
      return;
    }
    file->pMethods->xTruncate(file, 0);
    if (!bytes.empty()) {
      file->pMethods->xWrite(file, bytes.data(), static_cast<int>(bytes.size()), 0);
    }
  }

 private:
  sqlite3* db_ = nullptr;
};

// Rows of the input into `entries` of `db`, made with the store's own schema: all of them, or
// when `onlyKey` is given one row under that key in place of what the table held.
void writeRows(sqlite3* db, FuzzedDataProvider& input, const std::string& onlyKey = "") {
  if (db == nullptr) return;
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
  if (!onlyKey.empty()) sqlite3_exec(db, "DELETE FROM entries", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO entries (key, kind, value) VALUES (?1, ?2, ?3)",
                     -1, &st, nullptr);
  const int rows = onlyKey.empty() ? input.ConsumeIntegralInRange(0, 6) : 1;
  for (int i = 0; i < rows && st != nullptr; ++i) {
    const std::string key = onlyKey.empty() ? input.ConsumeRandomLengthString(16) : onlyKey;
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 2, input.ConsumeIntegralInRange(-1, 9));
    switch (input.ConsumeIntegralInRange(0, 4)) {
      case 0:
        sqlite3_bind_int64(st, 3, input.ConsumeIntegral<std::int64_t>());
        break;
      case 1:
        sqlite3_bind_double(st, 3, input.ConsumeFloatingPoint<double>());
        break;
      case 2: {
        const std::string text = input.ConsumeRandomLengthString(256);
        sqlite3_bind_text(st, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
      }
      case 3: {
        const auto bytes = input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange(0, 4096));
        sqlite3_bind_blob(st, 3, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        break;
      }
      default:
        sqlite3_bind_null(st, 3);
        break;
    }
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

void readAll(const std::filesystem::path& file) {
  auto store = foundation::SettingsStore::open(file);
  if (!store) return;
  for (const auto& [key, value] : store->readAll()) {
    const auto again = store->read(key);
    fuzz::check(again && *again == value);
  }
}

// The app group's settings file, as the host application leaves it, and a connection of the
// host's own that stays open so that the file, its log and its shared index are made once.
sqlite3* appGroupFile() {
  static sqlite3* const db = [] {
    const auto groups = fuzz::scratchFolder("settings-fuzz");
    std::filesystem::remove_all(groups);
    foundation::FileManager::defaultManager().setAppGroupContainersRoot(groups);
    const auto preferences =
        groups / std::string(notification_service::kAppGroupSuiteName) / "Library" / "Preferences";
    std::filesystem::create_directories(preferences);
    const auto file =
        preferences / (std::string(notification_service::kAppGroupSuiteName) + ".sqlite");
    sqlite3* connection = nullptr;
    if (sqlite3_open(file.c_str(), &connection) != SQLITE_OK) std::abort();
    // Never synced: the rows are the input, not what is tested.
    sqlite3_exec(connection, "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF", nullptr, nullptr,
                 nullptr);
    return connection;
  }();
  return db;
}

}  // namespace

// The memory file system's names are URIs; the store's connections read them as such only with
// URIs on, which a build of SQLite may leave off.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sqlite3_config(SQLITE_CONFIG_URI, 1);
  sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const bool quiet = [] {
    runtime::setDebugPrintSink([](std::string_view) {});
    return true;
  }();
  (void)quiet;
  const int which = data[0] % 4;
  FuzzedDataProvider input(data + 1, size - 1);
  if (which == 3) {
    writeRows(appGroupFile(), input, std::string(notification_service::kDeviceTokenKey));
    const auto token = notification_service::NotificationService::deviceTokenText();
    if (token) {
      fuzz::check(token->size() <=
                  2 * notification_service::NotificationService::kMaxDeviceTokenBytes);
    }
    (void)notification_service::NotificationService::checkValue();
    return 0;
  }
  // Opened first and closed last, so that the store reads what this input made.
  MemoryDatabase database;
  if (which == 0) {
    database.replaceBytes(input.ConsumeRemainingBytes<char>());
  } else if (which == 1) {
    const std::string sql = "CREATE TABLE entries (" + input.ConsumeRemainingBytesAsString() + ")";
    sqlite3_exec(database.get(), sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(database.get(), "INSERT INTO entries VALUES ('k', 1, 'v')", nullptr, nullptr,
                 nullptr);
  } else {
    writeRows(database.get(), input);
  }
  readAll(MemoryDatabase::kName);
  return 0;
}
