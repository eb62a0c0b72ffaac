/*
 * Tests the fixtures in three steps: choosing an entry, refusing files that break the layout, and
 * answering real HTTPS requests. Every test starts from the same a.json and b.json, written afresh
 * into a temporary folder by SetUp. The first two call FixtureApi directly. The last sends
 * requests through a URLSession to a FixtureApiServer, then checks both the replies and the
 * recorded exchanges.
 */
#include "host/fixture_api_server/fixture_api_server.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/foundation/multipart_form_data_body_parameters.hpp"
#include "platform/foundation/testing/main_queue_loop.hpp"
#include "platform/foundation/url_session.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/testing/temp_dir.hpp"

namespace host {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The unnamed stream closes at the end of its statement, so the text is on disk before a load
// reads it. Writing to the same path again replaces the earlier text.
void write(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

class FixtureApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Files are read in name order: a.json before b.json.
    write(dir_.path() / "api" / "b.json", R"([
      {"path": "/list", "data": {"from": "b any"}},
      {"method": "GET", "path": "/list", "query": {"start": 20}, "data": {"from": "b start"}}
    ])");
    // Written after b.json, so creation order differs from name order. The quoted "20" here and
    // the bare 20 in b.json must compare alike, and "post" must match a request's "POST".
    write(dir_.path() / "api" / "a.json", R"([
      {"path": "/list", "query": {"start": "20"}, "data": {"from": "a start"}},
      {"method": "post", "path": "/list", "data": {"from": "a post"}},
      {"path": "/list", "query": {"start": "20", "count": "10"}, "data": {"from": "a both"}},
      {"path": "/denied", "error": {"msg": "no"}, "status": 403},
      {"path": "/plain", "body": "not json"}
    ])");
    // This text is not JSON, so a load that did not filter by extension would throw.
    write(dir_.path() / "api" / "notes.txt", "ignored");
  }
  runtime::testing::TempDir dir_;
};

TEST_F(FixtureApiTest, TheMostSpecificEntryAnswersAndTiesGoToTheFirstFile) {
  const auto api = FixtureApi::load(dir_.path());
  struct Case {
    const char* method;
    const char* path;
    Pairs pairs;
    int status;
    std::string body;
  };
  // With GET and start=20, "b start" scores {1, true} and beats "a start" with {1, false}, though
  // a.json is read first. DELETE rules out "b start", which leaves "a start" ahead of "b any".
  // With count=10 as well, "a both" wins on two pairs against one. A bare POST goes to "a post",
  // because {0, true} beats {0, false}.
  const Case cases[] = {
      {"GET", "/list", {}, 200, R"({"from":"b any"})"},
      {"GET", "/list", {{"start", "20"}}, 200, R"({"from":"b start"})"},  // method wins
      {"DELETE", "/list", {{"start", "20"}}, 200, R"({"from":"a start"})"},
      {"GET", "/list", {{"count", "10"}, {"start", "20"}, {"x", "y"}}, 200, R"({"from":"a both"})"},
      {"POST", "/list", {}, 200, R"({"from":"a post"})"},
      {"GET", "/list", {{"start", "21"}}, 200, R"({"from":"b any"})"},
      {"GET", "/denied", {}, 403, R"({"msg":"no"})"},
      {"GET", "/plain", {}, 200, "not json"},
      {"GET", "/list/", {}, 404, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.path);
    const auto reply = api.answer(c.method, c.path, c.pairs);
    EXPECT_EQ(reply.status, c.status);
    if (c.status != 404) {
      EXPECT_EQ(reply.body, c.body);
    } else {
      // A missing source tells the built-in not-found reply from a fixture that answers with 404
      // itself.
      EXPECT_FALSE(reply.source);
    }
  }
}

TEST_F(FixtureApiTest, AFileOffTheLayoutIsNamedInTheError) {
  const std::pair<const char*, const char*> bad[] = {
      {"{}", "array"},
      {"[{\"data\": 1}]", "\"path\""},
      {"[{\"path\": \"/x\"}]", "exactly one"},
      {"[{\"path\": \"/x\", \"data\": 1, \"status\": 99}]", "\"status\""},
      {"[{\"path\": \"/x\", \"data\": 1, \"query\": {\"a\": []}}]", "query"},
      {"[", "not JSON"},
      {"[{\"path\": \"/x\", \"data\": 1, \"stauts\": 500}]", "unknown key \"stauts\""},
      {"[{\"path\": \"x\", \"data\": 1}]", "must start with"},
  };
  for (const auto& [text, message] : bad) {
    SCOPED_TRACE(text);
    // Each round overwrites c.json while a.json and b.json stay valid, so the error can only come
    // from this text.
    write(dir_.path() / "api" / "c.json", text);
    try {
      FixtureApi::load(dir_.path());
      // Reached only when load returns, that is, when the bad text was accepted.
      ADD_FAILURE() << "loaded";
    } catch (const runtime::FormatException& e) {
      // For the query case the reader throws a TypeError; it is caught here only because
      // parseEntry turns it into a FormatException with the file name in front.
      EXPECT_NE(e.message().find("api/c.json"), std::string::npos) << e.message();
      EXPECT_NE(e.message().find(message), std::string::npos) << e.message();
    }
  }
}

TEST_F(FixtureApiTest, ServesOverHttpsAndRecordsEveryRequestWithoutShowingSecrets) {
  FixtureApiServer server(FixtureApi::load(dir_.path()), dir_.path() / "ca", {"api.fixture.test"});
  foundation::testing::MainQueueLoop main;
  auto config = foundation::URLSessionConfiguration::defaultSessionConfiguration();
  // The authority and the redirect are set on this one session, so the process-wide settings that
  // routeThroughLoopback changes stay untouched.
  config.transportOptions.caFile = server.caFile();
  config.transportOptions.connectTo = {
      foundation::ConnectTo{"api.fixture.test", 443, "127.0.0.1", server.port()}};
  auto session = foundation::URLSession::sessionWithConfiguration(config);

  std::vector<std::pair<int, std::string>> replies;
  const auto fetch = [&](foundation::URLRequest request) {
    session
        ->dataTaskWithRequest(
            std::move(request),
            [&](std::optional<std::string> data, std::optional<foundation::URLResponse> response,
                std::optional<foundation::URLError>) {
              // A request that gets no response is stored as status 0, so it shows up as a wrong
              // status and not as a missing reply.
              replies.emplace_back(response ? response->statusCode() : 0, data.value_or(""));
            })
        ->resume();
    main.run();
  };
  fetch(foundation::URLRequest(
      *foundation::URL::URLWithString("https://api.fixture.test/list?start=20&apikey=k3y")));
  // Body pairs count as the query does.
  foundation::URLRequest post(
      *foundation::URL::URLWithString("https://api.fixture.test/list?count=10"));
  // No fixture names PUT, so only entries without a method can answer. count=10 from the URL and
  // start=20 from the body together select "a both"; the _sig pair is extra and does not matter.
  post.setHTTPMethod("PUT");
  foundation::MultipartFormDataBodyParameters body(
      {*foundation::MultipartFormDataBodyParameters::Part::text("start", "20"),
       *foundation::MultipartFormDataBodyParameters::Part::text("_sig", "s1g")});
  post.setHTTPBody(body.buildEntity());
  // The header has to come from the same body object, since it names the boundary that separates
  // the parts.
  post.setValue(body.contentType(), "Content-Type");
  post.setValue("Bearer t0ken", "Authorization");
  fetch(post);
  fetch(foundation::URLRequest(*foundation::URL::URLWithString("https://api.fixture.test/nope")));
  // A link with a query sent as a parameter: its "?" stays in the query, as RFC 3986 allows.
  foundation::URLRequest linked(*foundation::URL::URLWithString(
      "https://api.fixture.test/nope?url=https://page.example/p?q=1&start=20"));
  linked.setValue("Bearer t0ken", "Authorization");
  fetch(linked);

  // An assertion that stops the test, because the lines below index into the vector.
  ASSERT_EQ(replies.size(), 4u);
  EXPECT_EQ(replies[0], (std::pair<int, std::string>{200, R"({"from":"b start"})"}));
  EXPECT_EQ(replies[1], (std::pair<int, std::string>{200, R"({"from":"a both"})"}));
  EXPECT_EQ(replies[2].first, 404);

  const auto exchanges = server.exchanges();
  ASSERT_EQ(exchanges.size(), 4u);
  EXPECT_EQ(exchanges[0].source, "api/b.json #2");
  EXPECT_EQ(exchanges[1].request.method, "PUT");
  EXPECT_FALSE(exchanges[2].source);
  for (const auto& exchange : exchanges) {
    const auto line = FixtureApiServer::describe(exchange);
    SCOPED_TRACE(line);
    // The three values travelled by different ways: k3y in the URL query, s1g in a multipart part
    // and t0ken in a header. None may appear in any line.
    for (const char* secret : {"k3y", "s1g", "t0ken"}) {
      EXPECT_EQ(line.find(secret), std::string::npos);
    }
  }
  EXPECT_NE(FixtureApiServer::describe(exchanges[1]).find("(with a token)"), std::string::npos);
  // Only the first "?" starts the query and only the first "=" splits a pair, so url keeps "?q=1"
  // in its value and start is still a pair of its own.
  EXPECT_EQ(FixtureApiServer::describe(exchanges[3]),
            "GET /nope url=https://page.example/p?q=1 start=20 (with a token) -> 404 "
            "(no fixture: not found)");
  EXPECT_EQ(exchanges[3].request.query, "url=https://page.example/p?q=1&start=20");
}

}  // namespace
}  // namespace host
