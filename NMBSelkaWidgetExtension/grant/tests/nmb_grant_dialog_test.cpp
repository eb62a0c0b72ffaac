/*
 * Pins how a grant dialog is read from JSON and written back. The tests mostly start from the
 * valid dialog of minimalDialog(), change one or more keys, and check either the fields read or
 * that the read throws. Failures are matched as runtime::Error, so a case does not say whether a
 * type or a format error is expected. The table-driven cases run under SCOPED_TRACE, which makes a
 * failed expectation name the input it came from.
 */
#include "NMBSelkaWidgetExtension/grant/nmb_grant_dialog.hpp"

#include <gtest/gtest.h>

#include "platform/runtime/errors.hpp"

namespace selka {
namespace {

using runtime::Json;

// Parses the text anew at each call, so a test or a loop round can erase and replace keys without
// touching another's dialog.
Json minimalDialog() {
  return Json::parse(R"({"title":"登录后查看","subtitle":"同步你的标记","action":"去登录",
    "icon":"https://img.nimbo.test/icon.png","uri":"tavlin://nimbo.test/login?from=widget"})");
}

TEST(NMBGrantDialogTest, ReadsTheRequiredKeysAndHasAnEmptyTipWithoutLockWidget) {
  const auto dialog = NMBGrantDialog::fromJson(minimalDialog());
  EXPECT_EQ(dialog.title, "登录后查看");
  EXPECT_EQ(dialog.subtitle, "同步你的标记");
  EXPECT_EQ(dialog.action, "去登录");
  EXPECT_EQ(dialog.icon.absoluteString(), "https://img.nimbo.test/icon.png");
  EXPECT_EQ(dialog.uri.absoluteString(), "tavlin://nimbo.test/login?from=widget");
  EXPECT_FALSE(dialog.lockWidget);
  EXPECT_EQ(dialog.lockScreenTip(), "");
}

// The tip is "" both without a lock widget and with a map that lacks "grant_tip", hence the
// separate hasLockWidget column: null gives no widget, {"default":{}} gives one with an empty map.
TEST(NMBGrantDialogTest, LockWidgetCases) {
  struct Case {
    const char* lockWidget;  // JSON text put under "lock_widget"
    bool reads;
    bool hasLockWidget;
    const char* tip;
  };
  const Case cases[] = {
      {"null", true, false, ""},
      {"{}", false, false, ""},
      {R"({"default":{}})", true, true, ""},
      {R"({"default":{"grant_tip":"登录后查看你的标记"}})", true, true, "登录后查看你的标记"},
      {R"({"default":{"other":"x"},"extra":1})", true, true, ""},
      {R"({"default":{"grant_tip":3}})", false, false, ""},
      {R"({"default":{"grant_tip":null}})", false, false, ""},
      {R"({"default":{"other":null}})", false, false, ""},
      {R"({"default":null})", false, false, ""},
      {R"({"default":[]})", false, false, ""},
      {R"({"Default":{}})", false, false, ""},
      {R"("tip")", false, false, ""},
      {"[]", false, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lockWidget);
    auto json = minimalDialog();
    // Parsing keeps the JSON type of the case: the text null becomes a JSON null, not a
    // four-letter string.
    json["lock_widget"] = Json::parse(c.lockWidget);
    if (!c.reads) {
      EXPECT_THROW(NMBGrantDialog::fromJson(json), runtime::Error);
      // A rejected value leaves no dialog to check; going on would repeat the read outside
      // EXPECT_THROW and end the test with the exception.
      continue;
    }
    const auto dialog = NMBGrantDialog::fromJson(json);
    EXPECT_EQ(dialog.lockWidget.has_value(), c.hasLockWidget);
    EXPECT_EQ(dialog.lockScreenTip(), c.tip);
  }
}

// Each round spoils one key of an otherwise valid dialog, so the throw can be put down to that
// key.
TEST(NMBGrantDialogTest, RequiredFieldsFailTheDialog) {
  struct Case {
    const char* key;
    const char* value;  // JSON text, or nullptr to remove the key
  };
  const Case cases[] = {
      {"icon", R"("")"},        {"uri", R"("")"},           {"uri", nullptr},
      {"action", nullptr},      {"title", nullptr},         {"subtitle", "null"},
      {"title", "3"},           {"action", "true"},         {"icon", "42"},
      {"uri", R"("a b")"},      {"icon", R"("http://[x")"}, {"uri", R"({"u":1})"},
      {"subtitle", R"(["x"])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + (c.value ? c.value : "(missing)"));
    auto json = minimalDialog();
    // A null pointer removes the key, while the text "null" keeps it with a JSON null; a required
    // field fails either way.
    if (c.value == nullptr) {
      json.erase(c.key);
    } else {
      json[c.key] = Json::parse(c.value);
    }
    EXPECT_THROW(NMBGrantDialog::fromJson(json), runtime::Error);
  }
}

TEST(NMBGrantDialogTest, AcceptsEmptyTextsRelativeAndOtherSchemesAndIgnoresUnknownKeys) {
  auto json = minimalDialog();
  json["title"] = "";
  json["action"] = "";
  json["icon"] = "/static/icon.png";
  json["uri"] = "mailto:help@nimbo.test";
  // Keys match by exact case: were "Title" taken for "title", the number 7 would fail the read.
  json["Title"] = 7;
  json["unknown"] = Json::array();
  const auto dialog = NMBGrantDialog::fromJson(json);
  EXPECT_EQ(dialog.title, "");
  EXPECT_EQ(dialog.action, "");
  EXPECT_EQ(dialog.icon.absoluteString(), "/static/icon.png");
  EXPECT_EQ(dialog.uri.absoluteString(), "mailto:help@nimbo.test");
  EXPECT_FALSE(dialog.toJson().contains("unknown"));
}

TEST(NMBGrantDialogTest, NotAnObjectFails) {
  for (const char* text : {"null", "[]", R"("dialog")", "1"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(NMBGrantDialog::fromJson(Json::parse(text)), runtime::Error);
  }
}

TEST(NMBGrantDialogTest, OptionalFromPayload) {
  EXPECT_FALSE(NMBGrantDialog::optionalFromJson(Json::parse(R"({"subject":{}})")));
  EXPECT_FALSE(NMBGrantDialog::optionalFromJson(Json::parse(R"({"grant_dialog":null})")));
  Json payload = Json::object();
  payload["grant_dialog"] = minimalDialog();
  const auto dialog = NMBGrantDialog::optionalFromJson(payload);
  // Stops the test when no dialog came back, since the next line dereferences it.
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->action, "去登录");
  // A malformed dialog fails the payload instead of being dropped.
  payload["grant_dialog"].erase("uri");
  EXPECT_THROW(NMBGrantDialog::optionalFromJson(payload), runtime::Error);
  payload["grant_dialog"] = "x";
  EXPECT_THROW(NMBGrantDialog::optionalFromJson(payload), runtime::Error);
}

TEST(NMBGrantDialogTest, WritesWhatReadsBackEqual) {
  auto json = minimalDialog();
  // In the raw string \n stays two characters, which the JSON parser turns into a line break; the
  // round trip has to keep it, and the empty text of "zeta" too.
  json["lock_widget"] =
      Json::parse(R"({"default":{"grant_tip":"登录\n后查看","zeta":"","alpha":"a"}})");
  const auto dialog = NMBGrantDialog::fromJson(json);
  const auto written = dialog.toJson();
  EXPECT_EQ(NMBGrantDialog::fromJson(written), dialog);
  EXPECT_EQ(written["icon"], "https://img.nimbo.test/icon.png");
  EXPECT_EQ(written["uri"], "tavlin://nimbo.test/login?from=widget");
  EXPECT_EQ(written["lock_widget"]["default"].size(), 3u);

  const auto bare = NMBGrantDialog::fromJson(minimalDialog());
  const auto bareWritten = bare.toJson();
  EXPECT_FALSE(bareWritten.contains("lock_widget"));  // left out, never null
  EXPECT_EQ(NMBGrantDialog::fromJson(bareWritten), bare);
}

}  // namespace
}  // namespace selka
