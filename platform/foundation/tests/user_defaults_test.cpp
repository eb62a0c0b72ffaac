/*
 * Exercises the settings store against real SQLite files in temporary folders. The fixture points
 * the process-wide file manager at those folders, and tests open suites by group name, write
 * through one object and often read through another. A second, raw connection damages rows, adds
 * triggers or plants foreign tables to provoke failures. Threads and forked processes check that
 * concurrent writers lose nothing. Folder or bundle changes come before a reset of the standard
 * defaults, so that the next standard object is built from them.
 */
#include "platform/foundation/user_defaults.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/foundation/bundle.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/tests/test_support.hpp"
#include "platform/runtime/debug_print.hpp"

namespace foundation {
namespace {

using testing::TempDir;

constexpr const char* kGroup = "group.com.example.shared";

// An app-group root with one provisioned container, and a home folder.
class UserDefaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only this group gets a container; a suite name without a folder here counts as
    // unprovisioned.
    std::filesystem::create_directories(root_.path() / kGroup);
    FileManager::defaultManager().setAppGroupContainersRoot(root_.path());
    FileManager::defaultManager().setHomeDirectory(home_.path());
    // Comes after the home folder is set, so the standard object made next does not still refer to
    // an earlier test's folder.
    UserDefaults::resetStandardUserDefaults();
  }
  // The file manager outlives the fixture, so its roots are cleared before the temporary folders
  // go away; otherwise later tests would inherit paths that no longer exist.
  void TearDown() override {
    FileManager::defaultManager().setAppGroupContainersRoot(std::nullopt);
    FileManager::defaultManager().setHomeDirectory(std::nullopt);
    UserDefaults::resetStandardUserDefaults();
  }
  // Runs SQL on the suite's file through a connection of its own.
  int execute(const char* sql) const {
    // SQLite creates a missing database file but not its folders, and some tests run SQL before
    // any suite has been opened.
    std::filesystem::create_directories(suiteFile().parent_path());
    sqlite3* db = nullptr;
    int rc = sqlite3_open(suiteFile().c_str(), &db);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    // Closed on the failure path too: sqlite3_open usually hands back a handle even when it fails,
    // and closing a null one does nothing.
    sqlite3_close(db);
    return rc;
  }
  std::filesystem::path suiteFile() const {
    return root_.path() / kGroup / "Library" / "Preferences" / (std::string(kGroup) + ".sqlite");
  }

  TempDir root_;
  TempDir home_;
};

TEST_F(UserDefaultsTest, EachKindReadsBackOnlyThroughItsOwnTypedRead) {
  auto suite = UserDefaults::initWithSuiteName(kGroup);
  ASSERT_TRUE(suite);
  const PropertyValue::Array list{PropertyValue("a"), PropertyValue(std::int64_t{2})};
  const PropertyValue::Dictionary map{{"k", PropertyValue(Data{1, 2})},
                                      {"nested", PropertyValue(list)}};
  ASSERT_TRUE(suite->setObject("text", "text"));
  // This is -(2^53 + 1), which a double cannot hold. An integer that passed through a double would
  // come back as -9007199254740992 and fail the comparison below.
  ASSERT_TRUE(suite->setInteger(-9007199254740993, "integer"));
  ASSERT_TRUE(suite->setDouble(2.5, "real"));
  ASSERT_TRUE(suite->setBool(true, "bool"));
  // A quarter of a second is exact in binary, so the date can be compared for equality after the
  // round trip.
  ASSERT_TRUE(suite->setObject(Date{1700000000.25}, "date"));
  ASSERT_TRUE(suite->setObject(Data{0x0a, 0xff, 0x00}, "bytes"));
  ASSERT_TRUE(suite->setObject(list, "list"));
  ASSERT_TRUE(suite->setObject(map, "map"));

  // Read through a second object: every read goes to the file.
  auto other = UserDefaults::initWithSuiteName(kGroup);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->stringForKey("text"), "text");
  EXPECT_EQ(other->integerForKey("integer"), -9007199254740993);
  EXPECT_EQ(other->doubleForKey("real"), 2.5);
  EXPECT_EQ(other->boolForKey("bool"), true);
  EXPECT_EQ(other->dateForKey("date"), Date{1700000000.25});
  EXPECT_EQ(other->dataForKey("bytes"), (Data{0x0a, 0xff, 0x00}));
  EXPECT_EQ(other->arrayForKey("list"), list);
  EXPECT_EQ(other->dictionaryForKey("map"), map);

  const std::vector<std::string> keys{"text", "integer", "real", "bool",
                                      "date", "bytes",   "list", "map"};
  for (const auto& key : keys) {
    SCOPED_TRACE(key);
    // Exactly one typed read answers; the others answer absent.
    int answered = 0;
    // Each has_value() adds 0 or 1. A sum of 2 would mean that a value was converted to a second
    // kind, for example a bool read as an integer.
    answered += other->stringForKey(key).has_value();
    answered += other->integerForKey(key).has_value();
    answered += other->doubleForKey(key).has_value();
    answered += other->boolForKey(key).has_value();
    answered += other->dateForKey(key).has_value();
    answered += other->dataForKey(key).has_value();
    answered += other->arrayForKey(key).has_value();
    answered += other->dictionaryForKey(key).has_value();
    EXPECT_EQ(answered, 1);
  }
  EXPECT_EQ(other->stringForKey("missing"), std::nullopt);
  // One element of the wrong kind makes the whole read absent; the strings in the list are not
  // returned on their own.
  EXPECT_EQ(other->stringArrayForKey("list"), std::nullopt) << "holds an integer";
  ASSERT_TRUE(suite->setObject(PropertyValue::Array{"x", "y"}, "names"));
  EXPECT_EQ(other->stringArrayForKey("names"), (std::vector<std::string>{"x", "y"}));
}

TEST_F(UserDefaultsTest, EmptyDataAndEmptyTextAreValuesNotAbsence) {
  auto suite = UserDefaults::initWithSuiteName(kGroup);
  ASSERT_TRUE(suite);
  suite->setObject(Data{}, "data");
  suite->setObject("", "text");
  // Comparing with an empty value also fails on nullopt, so this tells a stored empty value from a
  // missing one. The removal below shows the other case.
  EXPECT_EQ(suite->dataForKey("data"), Data{});
  EXPECT_EQ(suite->stringForKey("text"), "");
  suite->removeObjectForKey("data");
  EXPECT_EQ(suite->objectForKey("data"), std::nullopt);
}

TEST_F(UserDefaultsTest, RegisteredDefaultsApplyOnlyWhileNothingIsStored) {
  auto defaults = UserDefaults::standardUserDefaults();
  // The flag reads false from the registered defaults, true once stored, and false again after
  // removal, because removal takes away only the stored value and uncovers the registered one.
  defaults->registerDefaults({{"flag", PropertyValue(false)}, {"other", PropertyValue(true)}});
  EXPECT_EQ(defaults->boolForKey("flag"), false);
  defaults->setBool(true, "flag");
  EXPECT_EQ(defaults->boolForKey("flag"), true);
  defaults->removeObjectForKey("flag");
  EXPECT_EQ(defaults->boolForKey("flag"), false);
  // The registration domain is not stored.
  UserDefaults::resetStandardUserDefaults();
  EXPECT_EQ(UserDefaults::standardUserDefaults()->objectForKey("other"), std::nullopt);
}

TEST_F(UserDefaultsTest, StandardSuiteLivesInTheHomeFolderUnderTheBundleIdentifier) {
  Bundle::setMainBundle(std::make_shared<Bundle>(
      std::nullopt,
      PropertyValue::Dictionary{{"CFBundleIdentifier", PropertyValue("com.example.app")}}));
  UserDefaults::resetStandardUserDefaults();
  UserDefaults::standardUserDefaults()->setInteger(7, "launches");
  // The main bundle is shared by the whole process, so it is put back before the check, whatever
  // the check finds.
  Bundle::setMainBundle(nullptr);
  EXPECT_TRUE(
      std::filesystem::exists(home_.path() / "Library" / "Preferences" / "com.example.app.sqlite"));
}

TEST_F(UserDefaultsTest, WithoutAHomeFolderTheStandardSuiteStaysInMemory) {
  FileManager::defaultManager().setHomeDirectory(std::nullopt);
  UserDefaults::resetStandardUserDefaults();
  auto defaults = UserDefaults::standardUserDefaults();
  defaults->setObject("v", "memory-only-key");
  // A second call for the standard defaults must see the value, so the in-memory store is shared
  // between calls and not made anew for each.
  EXPECT_EQ(UserDefaults::standardUserDefaults()->stringForKey("memory-only-key"), "v");
  defaults->removeObjectForKey("memory-only-key");
  // The home folder still exists on disk although it is no longer configured; a file in it would
  // mean that the store had kept using the old path.
  EXPECT_TRUE(std::filesystem::is_empty(home_.path()));
}

TEST_F(UserDefaultsTest, SuitesThatCannotBeOpenedAnswerNone) {
  // The names are empty, climb out of the folder, hold a separator, or start with a dot. The last
  // is well formed but has no container folder.
  for (const char* name : {"", "../escape", "a/b", ".hidden", "group.com.example.unprovisioned"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(UserDefaults::initWithSuiteName(name), nullptr);
  }
  // Common file systems allow 255 bytes in a file name, so 256 characters cannot name a file.
  EXPECT_EQ(UserDefaults::initWithSuiteName(std::string(256, 'a')), nullptr);

  // No app-group root at all.
  FileManager::defaultManager().setAppGroupContainersRoot(std::nullopt);
  EXPECT_EQ(UserDefaults::initWithSuiteName(kGroup), nullptr);
  FileManager::defaultManager().setAppGroupContainersRoot(root_.path());

  // A file in the suite's place that is not a settings database.
  std::filesystem::create_directories(suiteFile().parent_path());
  std::ofstream(suiteFile()) << "this is not a database, just some text that fills the header";
  EXPECT_EQ(UserDefaults::initWithSuiteName(kGroup), nullptr);

  // Another program's database with a table of the same name: every write would fail.
  std::filesystem::remove(suiteFile());
  // This table lacks the key, kind and value columns that the suite's own rows use.
  ASSERT_EQ(execute("CREATE TABLE entries (id INTEGER PRIMARY KEY, payload TEXT)"), SQLITE_OK);
  EXPECT_EQ(UserDefaults::initWithSuiteName(kGroup), nullptr);
  std::filesystem::remove(suiteFile());
  // Here the three expected columns are present but a fourth follows, so the table's exact shape
  // has to be checked, not just whether the known columns exist.
  ASSERT_EQ(execute("CREATE TABLE entries (key TEXT PRIMARY KEY, kind INTEGER, value, extra)"),
            SQLITE_OK);
  EXPECT_EQ(UserDefaults::initWithSuiteName(kGroup), nullptr);
}

TEST_F(UserDefaultsTest, AFailedRemoveIsReportedAndKeepsTheValue) {
  auto suite = UserDefaults::initWithSuiteName(kGroup);
  ASSERT_TRUE(suite);
  ASSERT_TRUE(suite->setObject("kept", "key"));
  // The trigger aborts every DELETE on the table while reads and the connection keep working,
  // which isolates the failed removal from other errors.
  ASSERT_EQ(execute("CREATE TRIGGER keep BEFORE DELETE ON entries "
                    "BEGIN SELECT RAISE(ABORT, 'kept by a trigger'); END"),
            SQLITE_OK);
  std::vector<std::string> printed;
  auto previous =
      runtime::setDebugPrintSink([&](std::string_view line) { printed.emplace_back(line); });
  const bool removed = suite->removeObjectForKey("key");
  // The sink captures a local vector by reference, so the previous one is restored right after the
  // call and before any assertion that could leave the test early.
  runtime::setDebugPrintSink(std::move(previous));
  EXPECT_FALSE(removed);
  EXPECT_EQ(suite->stringForKey("key"), "kept");
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_NE(printed[0].find("remove failed"), std::string::npos) << printed[0];
  // With the trigger gone the same object can remove the key, so the earlier failure left no
  // broken state or open transaction behind.
  ASSERT_EQ(execute("DROP TRIGGER keep"), SQLITE_OK);
  EXPECT_TRUE(suite->removeObjectForKey("key"));
}

TEST_F(UserDefaultsTest, AReadOnlySuiteFileCanStillBeRead) {
  namespace fs = std::filesystem;
  const struct {
    const char* name;
    const char* journal;
  } cases[] = {
      {"rollback journal", "PRAGMA journal_mode=DELETE"},
      {"write-ahead log", "PRAGMA journal_mode=WAL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round starts from a new file, since the previous round's journal mode and value would
    // otherwise carry over.
    fs::remove(suiteFile());
    {
      // The inner block lets go of the suite before the journal mode is changed; switching into or
      // out of a write-ahead log needs the database to itself.
      auto suite = UserDefaults::initWithSuiteName(kGroup);
      ASSERT_TRUE(suite);
      ASSERT_TRUE(suite->setObject("stored", "key"));
    }
    // Write-ahead mode is recorded in the file and so holds for later connections. When the last
    // connection closes, SQLite normally deletes the log and its index, so the reader has to
    // create them again.
    ASSERT_EQ(execute(c.journal), SQLITE_OK);
    // Folders anyone may enter, the suite's own one writable (a write-ahead log needs its
    // index file there); a file nobody may write.
    for (auto p = suiteFile().parent_path(); p != root_.path().parent_path(); p = p.parent_path()) {
      fs::permissions(p, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec |
                             fs::perms::group_read | fs::perms::others_read);
    }
    fs::permissions(suiteFile().parent_path(), fs::perms::all);
    fs::permissions(suiteFile(),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The reading happens in a child because giving up superuser rights cannot be undone, and the
    // parent still needs its own to clean up.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Permissions do not bind the superuser: read as an ordinary user instead.
      if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
      auto suite = UserDefaults::initWithSuiteName(kGroup);
      if (!suite) ::_exit(11);
      if (suite->stringForKey("key") != "stored") ::_exit(12);
      // Both writes have to be refused: if the first is, the second is tried, and success of
      // either ends in code 13.
      if (suite->setObject("changed", "key") || suite->removeObjectForKey("key")) ::_exit(13);
      ::_exit(suite->stringForKey("key") == "stored" ? 0 : 14);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Code 14, not named in the message, means that the value was no longer "stored" after the
    // refused writes.
    EXPECT_EQ(WEXITSTATUS(status), 0) << "11: not opened, 12: not read, 13: a write passed";
    fs::permissions(suiteFile(), fs::perms::owner_read | fs::perms::owner_write);
  }
}

TEST_F(UserDefaultsTest, AValueThatNoLongerReadsIsAbsentNotACrash) {
  auto suite = UserDefaults::initWithSuiteName(kGroup);
  ASSERT_TRUE(suite);
  suite->setObject(PropertyValue::Array{"a"}, "list");
  suite->setObject("text", "text");
  // Damage both rows the way another program might.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(suiteFile().c_str(), &db), SQLITE_OK);
  // The list row gets bytes that do not decode as a list, and the text row gets a number while its
  // kind still says text. The suite stays open, so its next reads meet the damaged rows.
  ASSERT_EQ(sqlite3_exec(db,
                         "UPDATE entries SET value = x'08ff' WHERE key = 'list';"
                         "UPDATE entries SET value = 12 WHERE key = 'text';",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  EXPECT_EQ(suite->objectForKey("list"), std::nullopt);
  EXPECT_EQ(suite->objectForKey("text"), std::nullopt);

  // Text that is not UTF-8, as a value and as a key, is never handed on.
  ASSERT_EQ(execute("INSERT INTO entries VALUES ('bad', 1, CAST(x'61ff62' AS TEXT));"
                    "INSERT INTO entries VALUES (CAST(x'c0af' AS TEXT), 1, 'value');"
                    "INSERT INTO entries VALUES ('good', 1, 'ok');"),
            SQLITE_OK);
  // The byte ff never occurs in UTF-8, and c0 af is an overlong form of "/", which UTF-8 forbids.
  EXPECT_EQ(suite->objectForKey("bad"), std::nullopt);
  // One unreadable row must not spoil the whole listing: both damaged rows, the bad value and the
  // bad key are skipped, and "good" remains.
  EXPECT_EQ(suite->dictionaryRepresentation(),
            (PropertyValue::Dictionary{{"good", PropertyValue("ok")}}));
}

TEST_F(UserDefaultsTest, TwoConnectionsWritingAtOnceLoseNothing) {
  constexpr int kWriters = 4;
  constexpr int kKeys = 50;
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    // Each thread opens a suite of its own, so the writers meet at the file and not at a shared
    // object. The number w is captured by value because the loop goes on changing it.
    writers.emplace_back([w] {
      auto suite = UserDefaults::initWithSuiteName(kGroup);
      // A failed ASSERT returns only from this lambda; the thread ends and the checks after the
      // joins report the missing keys.
      ASSERT_TRUE(suite);
      for (int i = 0; i < kKeys; ++i) {
        EXPECT_TRUE(suite->setInteger(i, "w" + std::to_string(w) + "-" + std::to_string(i)));
        // The writer's number sits in the thousands and the step below them, which works while
        // kKeys is at most 1000. Writer 2 ends with 2049.
        EXPECT_TRUE(suite->setInteger(w * 1000 + i, "shared"));
      }
    });
  }
  for (auto& t : writers) t.join();
  auto suite = UserDefaults::initWithSuiteName(kGroup);
  ASSERT_TRUE(suite);
  for (int w = 0; w < kWriters; ++w) {
    for (int i = 0; i < kKeys; ++i) {
      EXPECT_EQ(suite->integerForKey("w" + std::to_string(w) + "-" + std::to_string(i)), i);
    }
  }
  const auto last = suite->integerForKey("shared");
  ASSERT_TRUE(last);
  // Each writer stores its steps in order, so whichever write came last overall was some writer's
  // final one: 2049 % 1000 gives 49. Any other remainder means that an older write overtook a
  // newer one.
  EXPECT_EQ(*last % 1000, kKeys - 1) << "the key holds one writer's last value";
}

TEST_F(UserDefaultsTest, TwoProcessesWritingOneSuiteLoseNothing) {
  constexpr int kKeys = 100;
  // Reports failure by its result and not by an assertion, because it also runs in the forked
  // child, where only the exit code reaches the parent.
  auto writeKeys = [](const char* prefix) {
    auto suite = UserDefaults::initWithSuiteName(kGroup);
    if (!suite) return false;
    for (int i = 0; i < kKeys; ++i) {
      if (!suite->setObject(std::string(prefix) + std::to_string(i),
                            std::string(prefix) + std::to_string(i))) {
        return false;
      }
    }
    return true;
  };
  // The fork comes before this test opens a suite, since an SQLite connection must not be carried
  // across a fork. Each process then opens its own.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Only this function and then _exit: nothing of the test framework runs in the child.
    ::_exit(writeKeys("child-") ? 0 : 1);
  }
  // The parent writes while the child does, and its result is kept until the child has been waited
  // for.
  const bool parentOk = writeKeys("parent-");
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(parentOk);
  auto suite = UserDefaults::initWithSuiteName(kGroup);
  ASSERT_TRUE(suite);
  const auto all = suite->dictionaryRepresentation();
  // Two writers with 100 distinct keys each make 200 entries; a lost write lowers the count and a
  // stray one raises it.
  EXPECT_EQ(all.size(), 2u * kKeys);
  for (int i = 0; i < kKeys; ++i) {
    EXPECT_EQ(suite->stringForKey("child-" + std::to_string(i)), "child-" + std::to_string(i));
    EXPECT_EQ(suite->stringForKey("parent-" + std::to_string(i)), "parent-" + std::to_string(i));
  }
}

}  // namespace
}  // namespace foundation

namespace foundation {
namespace {

TEST_F(UserDefaultsTest, AnUpdateStoresWhatItsChangeMakesAndAFailingChangeStoresNothing) {
  auto suite = UserDefaults::initWithSuiteName(kGroup);
  ASSERT_TRUE(suite);
  // The change sees the stored value, or none the first time: the first update makes "a", the
  // second reads it back and makes "a+".
  const auto append = [](std::optional<PropertyValue> old) -> std::optional<PropertyValue> {
    return PropertyValue(old && old->text() ? *old->text() + "+" : std::string("a"));
  };
  EXPECT_TRUE(suite->updateObjectForKey("k", append));
  EXPECT_TRUE(suite->updateObjectForKey("k", append));
  EXPECT_EQ(suite->stringForKey("k"), "a+");
  // None leaves the value as it is.
  EXPECT_TRUE(suite->updateObjectForKey("k", [](auto) { return std::nullopt; }));
  EXPECT_EQ(suite->stringForKey("k"), "a+");
  // The exception must reach the caller unchanged, not be turned into a false result.
  EXPECT_THROW(
      suite->updateObjectForKey(
          "k", [](auto) -> std::optional<PropertyValue> { throw std::runtime_error("no"); }),
      std::runtime_error);
  EXPECT_EQ(suite->stringForKey("k"), "a+");
  // The transaction was closed: other writes still go through.
  EXPECT_TRUE(suite->setObject("b", "k"));
  EXPECT_EQ(suite->stringForKey("k"), "b");
}

}  // namespace
}  // namespace foundation
