/*
 * Checks how a JSON description of the app group's stored values ends up in the suite that the
 * extension's code reads. Each case writes the text to a file in a temporary folder, loads it
 * through writeAppGroupState and then reads the suite back or expects an error. The file manager
 * is shared by the whole process, so the fixture points its container root at the temporary folder
 * before a test and takes that back after it.
 */
#include "host/selka_widget/app_group_state.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "NMBSelkaWidgetExtension/event/event_helper.hpp"
#include "NMBSelkaWidgetExtension/request/app_group.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/testing/temp_dir.hpp"

namespace host {
namespace {

using foundation::PropertyValue;

class AppGroupStateTest : public ::testing::Test {
 protected:
  AppGroupStateTest() {
    foundation::FileManager::defaultManager().setAppGroupContainersRoot(dir_.path() / "groups");
  }
  // The body runs before dir_ is destroyed, so the shared manager stops pointing at the folder
  // before the folder goes.
  ~AppGroupStateTest() override {
    foundation::FileManager::defaultManager().setAppGroupContainersRoot(std::nullopt);
  }

  void write(const std::string& json) {
    const auto file = dir_.path() / "state.json";
    // The unnamed stream closes at the end of this statement, so the whole text is on disk before
    // the next line reads the file.
    std::ofstream(file) << json;
    writeAppGroupState(file, std::string(selka::kAppGroupSuiteName), runtime::Instant{});
  }
  std::shared_ptr<foundation::UserDefaults> suite() {
    return foundation::UserDefaults::initWithSuiteName(selka::kAppGroupSuiteName);
  }

 private:
  runtime::testing::TempDir dir_;
};

TEST_F(AppGroupStateTest, ListsAndMapsAreStoredAsTheSuitesOwnValues) {
  write(R"({"com.tavlin.nimbo.Nimbo-Selka.envent": {"list": ["widget_hitmap_fetched"]},
            "m": {"map": {"a": 1, "b": [true, "x"]}},
            "j": {"json": [1]}})");
  // The event log's append rule reads the seeded list.
  selka::EventHelper::log("widget_calendar_fetched");
  // The logged event comes before the seeded one, so the seed must have been stored as a real
  // array for the log to extend.
  EXPECT_EQ(suite()->arrayForKey(selka::kWidgetEventListKey),
            (PropertyValue::Array{"widget_calendar_fetched", "widget_hitmap_fetched"}));
  EXPECT_EQ(suite()->dictionaryForKey("m"),
            (PropertyValue::Dictionary{{"a", 1}, {"b", PropertyValue::Array{true, "x"}}}));
  // "json" stays the encoded text, as the host stores the podcast playlist.
  const std::string text = "[1]";
  EXPECT_EQ(suite()->dataForKey("j"), foundation::Data(text.begin(), text.end()));
}

TEST_F(AppGroupStateTest, AListOrMapOfTheWrongShapeIsAClearError) {
  for (const char* state : {R"({"k": {"list": {"a": 1}}})", R"({"k": {"map": [1]}})",
                            R"({"k": {"list": [1, null]}})"}) {
    SCOPED_TRACE(state);
    // ADD_FAILURE is reached only when nothing was thrown. The exception is caught by hand because
    // its text has to name the offending key, quotes included.
    try {
      write(state);
      ADD_FAILURE() << "stored";
    } catch (const runtime::FormatException& e) {
      EXPECT_NE(e.toString().find("\"k\""), std::string::npos) << e.toString();
    }
  }
}

}  // namespace
}  // namespace host
