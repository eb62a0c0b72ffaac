// The settings store's reading of a file another program may have written: the first input byte
// picks the shape. 0: the rest is the whole database file; 1: the rest is the column list of an
// `entries` table (the schema check); 2: rows of arbitrary key bytes, kind and value under the
// store's own schema; 3: such a row as the device token of the app group, read by the
// notification service. Nothing may crash or throw; a token is never longer than the bound.
#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.hpp"
#include "notification_service/app_group.hpp"
#include "notification_service/notification_service.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/settings_store.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/runtime/debug_print.hpp"

namespace {

const std::filesystem::path& folder() { return fuzz::scratchFolder("settings-fuzz"); }

// Rows of the input into `entries` of `file`, made with the store's own schema.
void writeRows(const std::filesystem::path& file, FuzzedDataProvider& input,
               const std::string& onlyKey = "") {
  std::filesystem::create_directories(file.parent_path());
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
    sqlite3_close(db);
    return;
  }
  // One transaction, never synced: the rows are the input, not what is tested.
  sqlite3_exec(db, "PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr);
  sqlite3_exec(db,
               "CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, kind INTEGER "
               "NOT NULL, value) WITHOUT ROWID",
               nullptr, nullptr, nullptr);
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
  sqlite3_close(db);
}

void readAll(const std::filesystem::path& file) {
  auto store = foundation::SettingsStore::open(file);
  if (!store) return;
  for (const auto& [key, value] : store->readAll()) {
    const auto again = store->read(key);
    fuzz::check(again && *again == value);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const bool quiet = [] {
    runtime::setDebugPrintSink([](std::string_view) {});
    return true;
  }();
  (void)quiet;
  const int which = data[0] % 4;
  FuzzedDataProvider input(data + 1, size - 1);
  std::filesystem::remove_all(folder());
  std::filesystem::create_directories(folder());
  const auto file = folder() / "suite.sqlite";
  if (which == 0) {
    const auto bytes = input.ConsumeRemainingBytes<char>();
    std::ofstream(file, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    readAll(file);
  } else if (which == 1) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
      const std::string sql =
          "CREATE TABLE entries (" + input.ConsumeRemainingBytesAsString() + ")";
      sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
      sqlite3_exec(db, "INSERT INTO entries VALUES ('k', 1, 'v')", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    readAll(file);
  } else if (which == 2) {
    writeRows(file, input);
    readAll(file);
  } else {
    const auto groups = folder() / "groups";
    foundation::FileManager::defaultManager().setAppGroupContainersRoot(groups);
    const auto container = groups / std::string(notification_service::kAppGroupSuiteName);
    writeRows(container / "Library" / "Preferences" /
                  (std::string(notification_service::kAppGroupSuiteName) + ".sqlite"),
              input, std::string(notification_service::kDeviceTokenKey));
    const auto token = notification_service::NotificationService::deviceTokenText();
    if (token) {
      fuzz::check(token->size() <=
                  2 * notification_service::NotificationService::kMaxDeviceTokenBytes);
    }
    (void)notification_service::NotificationService::checkValue();
  }
  return 0;
}
