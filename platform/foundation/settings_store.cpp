/*
 * Keeps typed values under text keys in one SQLite table, with a kind code stored beside each
 * value. open() and inMemory() obtain a connection, and the store owns it until its destructor
 * closes it. The public instance methods take mutex_ before they touch the connection; update()
 * holds it across a whole transaction and therefore works through readLocked and writeLocked.
 * Scalars are stored as SQLite's own types, lists and maps as serialised property lists. Failures
 * come back as null, none, false or an empty map.
 */
#include "platform/foundation/settings_store.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/foundation/property_list_serialization.hpp"
#include "platform/runtime/debug_print.hpp"
#include "platform/runtime/text.hpp"

namespace foundation {
namespace {

// Kind codes as stored; never renumber.
enum StoredKind : int {
  // These codes are independent of PropertyValue::Kind, which counts from 0: an array is 6 there
  // and 7 here. writeLocked maps one to the other by name, so reordering that enum leaves existing
  // files readable.
  kText = 1,
  kInteger = 2,
  kReal = 3,
  kBoolean = 4,
  kDate = 5,
  kData = 6,
  kArray = 7,
  kDictionary = 8,
};

// Used twice: as SQLite's own wait for a lock, and as the limit of the retry loop in prepare().
constexpr int kBusyTimeoutMs = 5000;

// Statement with automatic finalisation.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
  }
  // Finalising null does nothing, so a statement that failed to prepare needs no special case.
  ~Statement() { sqlite3_finalize(stmt_); }
  // A copy would finalise the same statement twice.
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool ok() const { return rc_ == SQLITE_OK && stmt_; }
  sqlite3_stmt* get() const { return stmt_; }
  // Parameters count from 1. SQLITE_TRANSIENT makes SQLite copy the bytes, so the view need not
  // outlive the call.
  bool bindText(int i, std::string_view text) {
    return sqlite3_bind_text64(stmt_, i, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) ==
           SQLITE_OK;
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_ERROR;
};

bool isBusy(int code) {
  // Extended result codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and
  // 517 & 0xff is 5, SQLITE_BUSY.
  const int primary = code & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Steps a statement; a "busy" that the busy handler did not wait out (a connection recovering
// or switching the file's mode) is retried.
int stepRetrying(sqlite3_stmt* stmt) {
  int rc = sqlite3_step(stmt);
  for (int attempt = 0; attempt < 50 && isBusy(rc); ++attempt) {
    // The reset puts the statement back at its start and keeps its bindings, so the same values
    // are used again.
    sqlite3_reset(stmt);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    rc = sqlite3_step(stmt);
  }
  return rc;
}

bool exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Compares the stored type with the kind before reading, because SQLite's column functions would
// otherwise convert silently: an integer kind beside the text "12" gives none, not 12. The type is
// fetched first since it is no longer defined once a conversion has taken place.
std::optional<PropertyValue> readRow(sqlite3_stmt* stmt, int kindColumn, int valueColumn) {
  const int kind = sqlite3_column_int(stmt, kindColumn);
  const int type = sqlite3_column_type(stmt, valueColumn);
  auto blob = [&]() -> Data {
    // The pointer is valid only until the statement moves on, hence the copy. The size is asked
    // for after the blob, the order SQLite advises.
    const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt, valueColumn));
    const int n = sqlite3_column_bytes(stmt, valueColumn);
    return p && n > 0 ? Data(p, p + n) : Data();
  };
  switch (kind) {
    case kText: {
      if (type != SQLITE_TEXT) return std::nullopt;
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, valueColumn));
      const int n = sqlite3_column_bytes(stmt, valueColumn);
      // The explicit length keeps any zero bytes inside the text.
      std::string text(p ? p : "", p ? static_cast<std::size_t>(n) : 0);
      // SQLite hands back whatever bytes another program stored; text that is not UTF-8 goes
      // no further.
      if (!runtime::isValidUtf8(text)) return std::nullopt;
      return PropertyValue(std::move(text));
    }
    case kInteger:
      if (type != SQLITE_INTEGER) return std::nullopt;
      return PropertyValue(static_cast<std::int64_t>(sqlite3_column_int64(stmt, valueColumn)));
    case kReal:
      // The value column has no declared type, so SQLite keeps a bound 2.0 as a float and this
      // test holds for whole numbers too.
      if (type != SQLITE_FLOAT) return std::nullopt;
      return PropertyValue(sqlite3_column_double(stmt, valueColumn));
    case kBoolean:
      if (type != SQLITE_INTEGER) return std::nullopt;
      return PropertyValue(sqlite3_column_int64(stmt, valueColumn) != 0);
    case kDate:
      if (type != SQLITE_FLOAT) return std::nullopt;
      return PropertyValue(Date{sqlite3_column_double(stmt, valueColumn)});
    case kData:
      // An empty blob may come back as NULL.
      if (type != SQLITE_BLOB && type != SQLITE_NULL) return std::nullopt;
      return PropertyValue(blob());
    case kArray:
    case kDictionary: {
      if (type != SQLITE_BLOB) return std::nullopt;
      auto value = PropertyListSerialization::propertyListWithData(blob());
      const auto expected =
          kind == kArray ? PropertyValue::Kind::array : PropertyValue::Kind::dictionary;
      // A list stored under the dictionary code, or the reverse, counts as unreadable.
      if (!value || value->kind() != expected) return std::nullopt;
      return value;
    }
    default:
      return std::nullopt;
  }
}

// Whether `entries` is the table this store writes: exactly key (the primary key), kind and
// value. Another program's table of that name would take no write of ours.
bool hasSettingsSchema(sqlite3* db) {
  // pk is a column's position within the primary key, counted from 1, or 0 for a column outside
  // it. Ordering by cid makes the comparison cover the column order as well. A missing table
  // yields no rows and so fails the comparison.
  Statement st(db, "SELECT name, pk FROM pragma_table_info('entries') ORDER BY cid");
  if (!st.ok()) return false;
  std::vector<std::pair<std::string, int>> columns;
  int rc = SQLITE_OK;
  while ((rc = stepRetrying(st.get())) == SQLITE_ROW) {
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
    columns.emplace_back(name ? name : "", sqlite3_column_int(st.get(), 1));
  }
  if (rc != SQLITE_DONE) return false;
  const std::vector<std::pair<std::string, int>> expected{{"key", 1}, {"kind", 0}, {"value", 0}};
  return columns == expected;
}

}  // namespace

// Takes over the connection: it is closed on each failing path and otherwise handed to the new
// store.
std::shared_ptr<SettingsStore> SettingsStore::prepare(sqlite3* db) {
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  sqlite3_extended_result_codes(db, 1);
  // WAL lets the host application and an extension read and write one suite at the same time.
  // While another connection is making the file or switching its mode, SQLite answers "busy"
  // without waiting; try again until the busy time-out has passed.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
  auto pause = std::chrono::milliseconds(2);
  // A file we may only read is read as it stands: its mode and table are not ours to change,
  // and every write to it is reported as failed.
  const bool readOnly = sqlite3_db_readonly(db, "main") == 1;
  for (;;) {
    // The chain stops at the first failure, so the error code read below belongs to the statement
    // that failed. The read-only branch runs a query because SQLite does not read the file until
    // it is first needed.
    const bool ok =
        readOnly ? exec(db, "SELECT count(*) FROM sqlite_schema")
                 : exec(db, "PRAGMA journal_mode=WAL") && exec(db, "PRAGMA synchronous=NORMAL") &&
                       exec(db,
                            "CREATE TABLE IF NOT EXISTS entries ("
                            "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
                            "WITHOUT ROWID");
    if (ok) {
      // CREATE TABLE IF NOT EXISTS also succeeds when a different table has that name, so success
      // alone does not prove the layout.
      if (!hasSettingsSchema(db)) {
        runtime::debugPrint("settings: the file is not a settings database");
        sqlite3_close_v2(db);
        return nullptr;
      }
      return std::shared_ptr<SettingsStore>(new SettingsStore(db));
    }
    // Errors other than busy or locked will not pass with time and end the loop at once.
    if (!isBusy(sqlite3_errcode(db)) || std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(pause);
    // The pauses run 2, 4, 8, 16, 32 and then 50 milliseconds.
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
  // The message belongs to the connection and must be read before it is closed.
  runtime::debugPrint(std::string("settings: cannot prepare the store: ") + sqlite3_errmsg(db));
  sqlite3_close_v2(db);
  return nullptr;
}

std::shared_ptr<SettingsStore> SettingsStore::open(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  // FULLMUTEX lets threads share the connection; NOFOLLOW refuses a path that contains a symbolic
  // link.
  const int flags =
      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_NOFOLLOW;
  if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    // A failed open usually still leaves a handle that has to be closed; closing null does
    // nothing.
    sqlite3_close_v2(db);
    return nullptr;
  }
  return prepare(db);
}

// Each ":memory:" connection is a separate database, so callers share one by name through this
// map. The map keeps its reference, so the contents last as long as the process does.
std::shared_ptr<SettingsStore> SettingsStore::inMemory(const std::string& name) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<SettingsStore>> stores;
  // Held until the new store is in the map, so two threads asking for the same name cannot create
  // two.
  std::lock_guard lock(mutex);
  auto it = stores.find(name);
  if (it != stores.end()) return it->second;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(":memory:", &db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    sqlite3_close_v2(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  if (!exec(db,
            "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
            "WITHOUT ROWID")) {
    sqlite3_close_v2(db);
    return nullptr;
  }
  auto store = std::shared_ptr<SettingsStore>(new SettingsStore(db));
  stores.emplace(name, store);
  return store;
}

SettingsStore::~SettingsStore() { sqlite3_close_v2(db_); }

std::optional<PropertyValue> SettingsStore::read(std::string_view key) {
  std::lock_guard lock(mutex_);
  return readLocked(key);
}

// The caller must hold mutex_. A missing key ends in SQLITE_DONE and gives none silently; an
// unreadable value or a failed step also prints a message.
std::optional<PropertyValue> SettingsStore::readLocked(std::string_view key) {
  Statement st(db_, "SELECT kind, value FROM entries WHERE key = ?1");
  if (!st.ok() || !st.bindText(1, key)) return std::nullopt;
  const int rc = stepRetrying(st.get());
  if (rc == SQLITE_ROW) {
    auto value = readRow(st.get(), 0, 1);
    if (!value) runtime::debugPrint("settings: a stored value no longer reads; treated as absent");
    return value;
  }
  if (rc != SQLITE_DONE) runtime::debugPrint("settings: read failed");
  return std::nullopt;
}

PropertyValue::Dictionary SettingsStore::readAll() {
  std::lock_guard lock(mutex_);
  PropertyValue::Dictionary out;
  Statement st(db_, "SELECT key, kind, value FROM entries");
  if (!st.ok()) return out;
  // Only the first step is retried: a retry resets the statement, which would start again from the
  // first row.
  for (int rc = stepRetrying(st.get()); rc == SQLITE_ROW; rc = sqlite3_step(st.get())) {
    const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
    const int n = sqlite3_column_bytes(st.get(), 0);
    if (!k) continue;
    std::string key(k, static_cast<std::size_t>(n));
    auto value = readRow(st.get(), 1, 2);
    // A row that does not read is left out, and the rest are still returned.
    if (value && runtime::isValidUtf8(key)) out.insert_or_assign(std::move(key), *value);
  }
  return out;
}

bool SettingsStore::write(std::string_view key, const PropertyValue& value) {
  std::lock_guard lock(mutex_);
  return writeLocked(key, value);
}

// Reads, changes and writes one key as a unit: if two processes each add 1 to a stored 4, the
// result is 6. change receives none for an absent key and runs with mutex_ held and the
// transaction open, so other writers wait for it and it should be brief.
bool SettingsStore::update(
    std::string_view key,
    const std::function<std::optional<PropertyValue>(std::optional<PropertyValue>)>& change) {
  std::lock_guard lock(mutex_);
  // IMMEDIATE takes the write lock before the read, so no other connection or process can
  // write between this read and this write.
  bool begun = exec(db_, "BEGIN IMMEDIATE");
  for (int attempt = 0; attempt < 50 && !begun && isBusy(sqlite3_errcode(db_)); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    begun = exec(db_, "BEGIN IMMEDIATE");
  }
  if (!begun) {
    runtime::debugPrint(std::string("settings: update failed: ") + sqlite3_errmsg(db_));
    return false;
  }
  bool ok = false;
  try {
    const auto next = change(readLocked(key));
    // No new value means leave the row alone; that counts as success, and the commit just ends the
    // transaction.
    ok = !next || writeLocked(key, *next);
  } catch (...) {
    // Without the rollback the transaction would stay open on this connection and the next BEGIN
    // would fail.
    exec(db_, "ROLLBACK");
    throw;
  }
  if (ok && exec(db_, "COMMIT")) return true;
  // Printed before the rollback, which would replace the connection's error message.
  runtime::debugPrint(std::string("settings: update failed: ") + sqlite3_errmsg(db_));
  exec(db_, "ROLLBACK");
  return false;
}

// The caller must hold mutex_. Inside update() the write joins the open transaction; called from
// write() it commits by itself. An existing key has its kind and value replaced in one statement,
// so the two cannot disagree.
bool SettingsStore::writeLocked(std::string_view key, const PropertyValue& value) {
  Statement st(db_,
               "INSERT INTO entries (key, kind, value) VALUES (?1, ?2, ?3) "
               "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
  if (!st.ok() || !st.bindText(1, key)) {
    runtime::debugPrint(std::string("settings: write failed: ") + sqlite3_errmsg(db_));
    return false;
  }
  sqlite3_stmt* s = st.get();
  int kind = 0;
  int rc = SQLITE_OK;
  switch (value.kind()) {
    case PropertyValue::Kind::text:
      kind = kText;
      rc = sqlite3_bind_text64(s, 3, value.text()->data(), value.text()->size(), SQLITE_TRANSIENT,
                               SQLITE_UTF8);
      break;
    case PropertyValue::Kind::integer:
      kind = kInteger;
      rc = sqlite3_bind_int64(s, 3, *value.integer());
      break;
    case PropertyValue::Kind::real:
      kind = kReal;
      rc = sqlite3_bind_double(s, 3, *value.real());
      break;
    case PropertyValue::Kind::boolean:
      kind = kBoolean;
      rc = sqlite3_bind_int(s, 3, *value.boolean() ? 1 : 0);
      break;
    case PropertyValue::Kind::date:
      kind = kDate;
      rc = sqlite3_bind_double(s, 3, value.date()->timeIntervalSince1970);
      break;
    case PropertyValue::Kind::data:
      kind = kData;
      // Empty data may have a null pointer, which SQLite binds as NULL; readRow accepts NULL for
      // this kind and gives empty data back.
      rc = sqlite3_bind_blob64(s, 3, value.data()->data(), value.data()->size(), SQLITE_TRANSIENT);
      break;
    case PropertyValue::Kind::array:
    case PropertyValue::Kind::dictionary: {
      kind = value.kind() == PropertyValue::Kind::array ? kArray : kDictionary;
      const auto bytes = PropertyListSerialization::dataWithPropertyList(value);
      // A value that cannot be serialised fails here, before the statement has run, so the old row
      // stays.
      if (!bytes) return false;
      rc = sqlite3_bind_blob64(s, 3, bytes->data(), bytes->size(), SQLITE_TRANSIENT);
      break;
    }
  }
  // The kind is bound last because the switch above chooses it.
  if (rc != SQLITE_OK || sqlite3_bind_int(s, 2, kind) != SQLITE_OK) return false;
  if (stepRetrying(s) != SQLITE_DONE) {
    runtime::debugPrint(std::string("settings: write failed: ") + sqlite3_errmsg(db_));
    return false;
  }
  return true;
}

bool SettingsStore::remove(std::string_view key) {
  std::lock_guard lock(mutex_);
  Statement st(db_, "DELETE FROM entries WHERE key = ?1");
  // Deleting a key that is not there also ends in SQLITE_DONE, so it returns true.
  if (!st.ok() || !st.bindText(1, key) || stepRetrying(st.get()) != SQLITE_DONE) {
    runtime::debugPrint(std::string("settings: remove failed: ") + sqlite3_errmsg(db_));
    return false;
  }
  return true;
}

}  // namespace foundation
