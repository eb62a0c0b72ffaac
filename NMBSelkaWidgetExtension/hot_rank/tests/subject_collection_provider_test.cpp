#include "NMBSelkaWidgetExtension/hot_rank/subject_collection_provider.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>

#include "NMBSelkaWidgetExtension/hot_rank/subject_collection_request.hpp"
#include "NMBSelkaWidgetExtension/tests/test_support.hpp"
#include "platform/foundation/network_settings.hpp"
#include "platform/foundation/session_task_error.hpp"
#include "platform/foundation/testing/form_reader.hpp"
#include "platform/foundation/testing/loopback_https_server.hpp"
#include "platform/runtime/errors.hpp"

namespace selka {
namespace {

using foundation::testing::LoopbackHttpsServer;
using foundation::testing::TestCertificateAuthority;

constexpr const char* kHotRankPath = "/api/v2/widget/subject_realtime_hot_rank";

// The API host on loopback for the whole process: the shared session takes the network settings
// when it is first used, so they are set once, before that.
class HotRankApi {
 public:
  static HotRankApi& instance() {
    static HotRankApi api;
    return api;
  }
  void answer(LoopbackHttpsServer::Reply reply) {
    std::lock_guard lock(mutex_);
    reply_ = std::move(reply);
  }
  std::vector<LoopbackHttpsServer::Received> requests() const { return server_->requests(); }

 private:
  HotRankApi()
      : ca_(TestCertificateAuthority::create(dir_.path(),
                                             {std::string(settings::kApiHost), "127.0.0.1"})) {
    server_.emplace(ca_, [this](const LoopbackHttpsServer::Received&) {
      std::lock_guard lock(mutex_);
      return reply_;
    });
    foundation::NetworkSettings::setCAFile(ca_.caFile());
    foundation::NetworkSettings::addConnectTo(
        {std::string(settings::kApiHost), 443, "127.0.0.1", server_->port()});
  }

  runtime::testing::TempDir dir_;
  TestCertificateAuthority ca_;
  std::optional<LoopbackHttpsServer> server_;
  mutable std::mutex mutex_;
  LoopbackHttpsServer::Reply reply_;
};

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The extension's own bundle folder, so the placeholder reads the real sample payload.
void useExtensionBundle() {
  foundation::Bundle::setMainBundle(foundation::Bundle::bundleWithPath(SELKA_EXTENSION_BUNDLE_DIR));
}

std::string serverPayload() {
  return R"({"subject_collection":{"title":"实时热门书影音","background_color_scheme":
      {"is_dark":true,"primary_color_dark":"#102030","primary_color_light":"#405060"},
      "uri":"tavlin://nimbo.test/hot"},"subject_collection_items":[{"id":"7","type":"book",
      "type_name":"图书","rank_value":1,"title":"从服务器来","uri":"tavlin://nimbo.test/book/7"}]})";
}

class SubjectCollectionProviderTest : public testing::ExtensionWorld {
 protected:
  void SetUp() override {
    ExtensionWorld::SetUp();
    HotRankApi::instance();
    useExtensionBundle();
  }

  widgetkit::Timeline<SubjectCollectionEntry> timeline() {
    std::optional<widgetkit::Timeline<SubjectCollectionEntry>> out;
    provider_.getTimeline(
        widgetkit::TimelineProviderContext::forFamily(widgetkit::WidgetFamily::systemMedium),
        widgetkit::Completion<widgetkit::Timeline<SubjectCollectionEntry>>(
            "timeline",
            [&](widgetkit::Timeline<SubjectCollectionEntry> t) { out = std::move(t); }));
    main_.run();
    EXPECT_TRUE(out) << "the timeline did not complete";
    return out.value_or(widgetkit::Timeline<SubjectCollectionEntry>{});
  }

  std::optional<SubjectCollectionEntry> snapshot() {
    std::optional<SubjectCollectionEntry> out;
    provider_.getSnapshot(
        widgetkit::TimelineProviderContext::forFamily(widgetkit::WidgetFamily::systemSmall),
        widgetkit::Completion<SubjectCollectionEntry>(
            "snapshot", [&](SubjectCollectionEntry e) { out = std::move(e); }));
    main_.run();
    EXPECT_TRUE(out) << "the snapshot did not complete";
    return out;
  }

  SubjectCollectionProvider provider_;
};

TEST_F(SubjectCollectionProviderTest, TimelineHasTheFetchedEntryOrNoneAndAlwaysReloadsAnHourLater) {
  struct Case {
    const char* name;
    LoopbackHttpsServer::Reply reply;
    bool fetched;
  };
  std::string badRow = serverPayload();
  badRow.replace(badRow.find(R"("rank_value":1)"), 14, R"("rank_value":"1")");
  const Case cases[] = {
      {"payload", {200, serverPayload()}, true},
      {"status 500", {500, serverPayload()}, false},
      {"status 302", {302, serverPayload()}, false},
      {"not JSON", {200, "<html>busy</html>", "text/html"}, false},
      {"a list", {200, "[]"}, false},
      {"one bad row", {200, badRow}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HotRankApi::instance().answer(c.reply);
    main_.fake().advance(runtime::seconds(90));
    const auto start = main_.loop().now();
    const auto t = timeline();
    EXPECT_EQ(t.policy, widgetkit::TimelineReloadPolicy::after(start + runtime::seconds(3600)));
    ASSERT_EQ(t.entries.size(), c.fetched ? 1u : 0u);
    if (c.fetched) {
      const auto& entry = t.entries[0];
      EXPECT_FALSE(entry.isPlaceholder);
      EXPECT_EQ(entry.date, start);
      ASSERT_EQ(entry.collection.items.size(), 1u);
      EXPECT_EQ(entry.collection.items[0].title, "从服务器来");
    }
  }
  // One signed GET each, the parameters in the query.
  const auto requests = HotRankApi::instance().requests();
  ASSERT_EQ(requests.size(), std::size(cases));
  for (const auto& r : requests) {
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.path, kHotRankPath);
    EXPECT_TRUE(r.body.empty());
    const auto query = foundation::testing::parseQuery(r.query);
    ASSERT_TRUE(query);
    std::map<std::string, std::string> parameters(query->begin(), query->end());
    for (const char* key : {"apikey", "alt", "timezone", "_sig", "_ts"}) {
      EXPECT_TRUE(parameters.count(key)) << key;
    }
    EXPECT_EQ(parameters["alt"], "json");
  }
}

TEST_F(SubjectCollectionProviderTest, SnapshotIsTheFetchedEntryOrTheRedactedSamplePayload) {
  HotRankApi::instance().answer({200, serverPayload()});
  auto fetched = snapshot();
  ASSERT_TRUE(fetched);
  EXPECT_FALSE(fetched->isPlaceholder);
  EXPECT_EQ(fetched->collection.items.at(0).title, "从服务器来");

  const auto sample = NMBSubjectCollectionItemArray::fromJsonText(readFile(
      std::filesystem::path(SELKA_EXTENSION_BUNDLE_DIR) / "subject_real_time_hotest_items.json"));
  for (int status : {404, 503}) {
    SCOPED_TRACE(status);
    HotRankApi::instance().answer({status, "{}"});
    auto fallback = snapshot();
    ASSERT_TRUE(fallback);
    EXPECT_TRUE(fallback->isPlaceholder);
    EXPECT_EQ(fallback->collection.toJson(), sample.toJson());
  }
}

TEST_F(SubjectCollectionProviderTest, PlaceholderIsTheSamplePayloadAndABrokenOneStopsTheExtension) {
  const auto placeholder = provider_.placeholder(
      widgetkit::TimelineProviderContext::forFamily(widgetkit::WidgetFamily::systemLarge));
  EXPECT_TRUE(placeholder.isPlaceholder);
  EXPECT_EQ(placeholder.date, main_.loop().now());
  EXPECT_GE(placeholder.collection.items.size(), 5u);

  testing::TempDir bundle;
  foundation::Bundle::setMainBundle(foundation::Bundle::bundleWithPath(bundle.path()));
  EXPECT_THROW(sampleEntry(), runtime::StateError);
  std::ofstream(bundle.path() / "subject_real_time_hotest_items.json")
      << R"({"subject_collection":{}})";
  EXPECT_THROW(sampleEntry(), runtime::StateError);
}

TEST(SubjectCollectionRequestTest, AReplyThatDoesNotDecodeIsAnUnexpectedObject) {
  const SubjectCollectionRequest request;
  const foundation::URLResponse response(
      *foundation::URL::URLWithString("https://api.nimbo.test/x"), 200);
  try {
    (void)request.response(runtime::json::decode(R"({"subject_collection_items":[]})"), response);
    FAIL() << "decoded";
  } catch (const foundation::SessionTaskError& e) {
    EXPECT_EQ(e.kind(), foundation::SessionTaskError::Kind::unexpectedObject);
  }
  EXPECT_EQ(request.path(), kHotRankPath);
  EXPECT_EQ(request.method(), foundation::HTTPMethod::get);
  EXPECT_EQ(request.bodyParameters(), nullptr);
}

// A reply near the cap holds thousands of entries: the parser keeps those a face draws and
// checks the others as it lets them go, so one bad entry anywhere still fails the payload.
TEST(SubjectCollectionRequestTest, TheReplyKeepsTheEntriesAFaceDrawsAndChecksEveryOther) {
  const SubjectCollectionRequest request;
  const foundation::URLResponse response(
      *foundation::URL::URLWithString("https://api.nimbo.test/x"), 200);
  const auto reply = [](std::size_t count, std::optional<std::size_t> bad) {
    runtime::Json json = runtime::json::decode(R"({"subject_collection":{"title":"t",
        "background_color_scheme":{"is_dark":false,"primary_color_dark":"#203040",
        "primary_color_light":"#8090A0"},"uri":"tavlin://nimbo.test/hot"},
        "subject_collection_items":[]})");
    for (std::size_t i = 0; i < count; ++i) {
      runtime::Json item = {{"id", std::to_string(i)},
                            {"type", "movie"},
                            {"type_name", "电影"},
                            {"rank_value", static_cast<int>(i + 1)},
                            {"title", "条目"},
                            {"card_subtitle", "甲"},
                            {"uri", "tavlin://nimbo.test/movie/1"}};
      if (bad && *bad == i) item["rank_value"] = "first";
      json["subject_collection_items"].push_back(item);
    }
    return runtime::json::encode(json);
  };
  const auto read = [&](const std::string& text) {
    return request.response(request.dataParser()->parse(text), response);
  };
  EXPECT_EQ(read(reply(3, std::nullopt)).items.size(), 3u);
  const auto many = read(reply(2000, std::nullopt));
  ASSERT_EQ(many.items.size(), kMostEntriesDrawn);
  EXPECT_EQ(many.items[4].id, "4");
  for (const std::size_t bad : {std::size_t{2}, std::size_t{1999}}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(read(reply(2000, bad)), foundation::SessionTaskError);
  }
  EXPECT_EQ(request.dataParser()->contentType(), "application/json");
}

}  // namespace
}  // namespace selka
