/*
 * Tests Session and URLSession over a FakeTransport, which hands out queued replies and records
 * the requests it was given. A send goes through building the request, the transport, the status
 * check, parsing and the request type's own response step. The tests make each of these fail in
 * turn and look at the error kind. Others check cancelling, that a handler runs once, and which
 * thread it runs on. Replies are normally queued before the send; where none is queued, the
 * transfer stays open until the test answers or cancels it.
 */
#include "platform/foundation/session.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "platform/foundation/dispatch_semaphore.hpp"
#include "platform/foundation/multipart_form_data_body_parameters.hpp"
#include "platform/foundation/testing/fake_transport.hpp"
#include "platform/foundation/tests/test_support.hpp"

namespace foundation {
namespace {

using testing::FakeTransport;
using testing::MainLoop;
using Reply = FakeTransport::Reply;

// A request whose response must be a JSON object.
struct ObjectRequest : Request<runtime::Json> {
  HTTPMethod verb = HTTPMethod::get;
  // May be given with or without the leading slash; the tests use both forms and expect one slash
  // after the host.
  std::string route = "/v1/items";
  std::optional<runtime::Json> params;
  HTTPHeaderFields fields;
  // Not part of what is sent. It lets the filter passed to cancelRequests tell two requests of the
  // same type apart.
  std::string tag;

  URL baseURL() const override { return URL::URLWithString("https://api.example.test").value(); }
  HTTPMethod method() const override { return verb; }
  std::string path() const override { return route; }
  std::optional<runtime::Json> parameters() const override { return params; }
  HTTPHeaderFields headerFields() const override { return fields; }
  runtime::Json response(const runtime::Json& object, const URLResponse&) const override {
    // Throws the unexpectedObject error when the body is valid JSON but not an object, such as a
    // list.
    return requireObject(object);
  }
};

// Another request type, for cancel-by-type.
struct CountRequest : Request<std::int64_t> {
  URL baseURL() const override { return URL::URLWithString("https://api.example.test").value(); }
  HTTPMethod method() const override { return HTTPMethod::get; }
  std::string path() const override { return "count"; }
  std::int64_t response(const runtime::Json& object, const URLResponse&) const override {
    // at() throws when count is missing, which the session reports as a response error. The type
    // check in requireObject comes first and has its own kind.
    return requireObject(object).at("count").get<std::int64_t>();
  }
};

// Parameters as a multipart body, the way the extensions' requests send them.
struct MultipartRequest : ObjectRequest {
  // Needs params to be set and its values to be strings, as the optional is dereferenced unchecked
  // and get<std::string>() throws for other kinds. The fixed draw makes the boundary
  // 1234567812345678, so the body can be compared as a whole.
  std::shared_ptr<const BodyParameters> bodyParameters() const override {
    std::vector<MultipartFormDataBodyParameters::Part> parts;
    for (const auto& [k, v] : params->items()) {
      parts.push_back(*MultipartFormDataBodyParameters::Part::text(k, v.get<std::string>()));
    }
    return std::make_shared<MultipartFormDataBodyParameters>(std::move(parts),
                                                             [] { return 0x12345678U; });
  }
};

class SessionTest : public ::testing::Test {
 protected:
  // fake_ is already set here by its member initializer, so the session and the tests share one
  // transport. Replies queued through fake_ reach this session.
  SessionTest() {
    URLSessionConfiguration config;
    config.transport = fake_;
    session_ = std::make_unique<Session>(URLSession::sessionWithConfiguration(config));
  }

  // Takes the request by its own type, so overrides in a derived request such as MultipartRequest
  // are kept. The handler fills a local by reference, and running the main loop before the return
  // delivers it. An empty result means that the handler was not called.
  template <class R>
  std::optional<Result<typename R::Response>> sendAndRun(R request) {
    std::optional<Result<typename R::Response>> result;
    session_->send(std::move(request),
                   [&](Result<typename R::Response> r) { result.emplace(std::move(r)); });
    main_.run();
    return result;
  }

  // Members are destroyed in reverse order, so the session goes first and the main loop last. The
  // loop is thus still there while the session shuts down.
  MainLoop main_;
  std::shared_ptr<FakeTransport> fake_ = std::make_shared<FakeTransport>();
  std::unique_ptr<Session> session_;
};

TEST_F(SessionTest, GetBuildsUrlQueryHeadersAndTimeOut) {
  fake_->enqueue(Reply::http(200, R"({"ok":true})"));
  ObjectRequest request;
  request.route = "v1/days/today";
  // The & inside the value must become %26; left as it is, it would split q and start a new
  // parameter.
  request.params = runtime::json::decode(R"({"alt":"json","q":"a b&c"})");
  request.fields = {{"User-Agent", "agent/1"}, {"Accept", "text/plain"}};
  auto result = sendAndRun(request);
  ASSERT_TRUE(result && result->ok())
      << (result && result->error() ? result->error()->toString() : "");
  EXPECT_EQ(result->value(), runtime::json::decode(R"({"ok":true})"));

  const auto sent = fake_->sent().at(0).request;
  EXPECT_EQ(sent.url().absoluteString(),
            "https://api.example.test/v1/days/today?alt=json&q=a%20b%26c");
  EXPECT_EQ(sent.httpMethod(), "GET");
  // GET puts the parameters in the query, so there must be no body at all, not even an empty one.
  EXPECT_EQ(sent.httpBody(), std::nullopt);
  EXPECT_EQ(sent.timeoutInterval(), 60.0);
  EXPECT_EQ(sent.allHTTPHeaderFields(),
            (HTTPHeaderFields{{"Accept", "text/plain"}, {"User-Agent", "agent/1"}}))
      << "the request's own fields win over the parser's Accept";
}

TEST_F(SessionTest, PostCarriesAMultipartBodyAndNoQuery) {
  fake_->enqueue(Reply::http(200, "{}"));
  MultipartRequest request;
  request.verb = HTTPMethod::post;
  request.route = "/v1/posts";
  request.params = runtime::json::decode(R"({"title":"t"})");
  // For POST the same params move into the body, and the URL checked below has no query.
  ASSERT_TRUE(sendAndRun(request)->ok());
  const auto sent = fake_->sent().at(0).request;
  EXPECT_EQ(sent.url().absoluteString(), "https://api.example.test/v1/posts");
  // The field is looked up in lower case to show that header names match without regard to case.
  // The boundary here must equal the one in the body.
  EXPECT_EQ(sent.valueForHTTPHeaderField("content-type"),
            "multipart/form-data; boundary=1234567812345678");
  EXPECT_EQ(sent.httpBody(),
            "--1234567812345678\r\nContent-Disposition: form-data; name=\"title\"\r\n\r\nt\r\n"
            "--1234567812345678--\r\n");
}

TEST_F(SessionTest, StatusCheckAcceptsOnly200To299) {
  // Takes both edges of the accepted range and their neighbours: 199 and 300 fail, 200 and 299
  // pass.
  for (int status : {199, 200, 299, 300, 404, 500}) {
    SCOPED_TRACE(status);
    fake_->enqueue(Reply::http(status, "{}"));
    auto result = sendAndRun(ObjectRequest{});
    ASSERT_TRUE(result);
    if (status >= 200 && status <= 299) {
      EXPECT_TRUE(result->ok());
    } else {
      ASSERT_TRUE(result->error());
      EXPECT_EQ(result->error()->kind(), SessionTaskError::Kind::unacceptableStatusCode);
      // The error keeps the status, so a caller can tell a 404 from a 500 although both have the
      // same kind.
      EXPECT_EQ(result->error()->statusCode(), status);
    }
  }
}

TEST_F(SessionTest, RepliesThatDoNotFitGiveTypedErrors) {
  using K = SessionTaskError::Kind;
  struct Case {
    Reply reply;
    std::optional<K> kind;  // none: success
  };
  const Case cases[] = {
      {Reply::http(200, ""), std::nullopt},  // an empty body reads as {}
      {Reply::http(200, "not json"), K::parse},
      {Reply::http(200, R"({"a":)"), K::parse},
      {Reply::http(200, "[1,2]"), K::unexpectedObject},  // a list where an object is required
      {Reply::nonHTTP("{}"), K::nonHTTPResponse},
      {Reply::failure(URLError::Code::timedOut), K::connection},
  };
  // Each case queues one reply and sends one request, so the replies stay in step with the cases.
  for (const auto& c : cases) {
    fake_->enqueue(c.reply);
    auto result = sendAndRun(ObjectRequest{});
    ASSERT_TRUE(result);
    if (!c.kind) {
      EXPECT_TRUE(result->ok());
      // Reading an empty body as {} lets a request that needs an object succeed on a reply without
      // content.
      EXPECT_EQ(result->value(), runtime::Json::object());
      continue;
    }
    ASSERT_TRUE(result->error());
    EXPECT_EQ(result->error()->kind(), *c.kind) << result->error()->toString();
  }
  // The response step's own failure (a missing field) is a response error.
  fake_->enqueue(Reply::http(200, "{}"));
  // The reply is a valid object with a good status, so the parse and object checks pass and only
  // the lookup of count fails.
  auto count = sendAndRun(CountRequest{});
  ASSERT_TRUE(count && count->error());
  EXPECT_EQ(count->error()->kind(), SessionTaskError::Kind::response);
}

// A step that fails with something other than a std::exception still ends the send once, with
// the kind of the step that failed; a session error thrown by a step stays as it is.
TEST_F(SessionTest, EveryFailureOfAStepEndsTheSendWithThatStepsKind) {
  using K = SessionTaskError::Kind;
  enum class Step { build, response };
  // Fails in the chosen step. Untyped, it throws the int 7, which a catch of std::exception would
  // miss; typed, it throws a finished SessionTaskError whose kind must not be replaced.
  struct Throwing : ObjectRequest {
    Step step = Step::build;
    bool typed = false;
    void fail() const {
      if (typed) throw SessionTaskError::unexpectedObject("a text");
      throw 7;
    }
    HTTPHeaderFields headerFields() const override {
      if (step == Step::build) fail();
      return {};
    }
    runtime::Json response(const runtime::Json& object, const URLResponse&) const override {
      if (step == Step::response) fail();
      return object;
    }
  };
  struct Case {
    Step step;
    bool typed;
    K kind;
  };
  for (const Case& c :
       {Case{Step::build, false, K::requestBuild}, Case{Step::response, false, K::response},
        Case{Step::response, true, K::unexpectedObject}}) {
    // Gives each case its own number: build is 0, response is 2, and response with a typed error
    // is 3.
    SCOPED_TRACE(static_cast<int>(c.step) * 2 + (c.typed ? 1 : 0));
    // A send that fails while building does not reach the transport. A reply queued for it would
    // be left over for the next case.
    if (c.step != Step::build) fake_->enqueue(Reply::http(200, "{}"));
    Throwing request;
    request.step = c.step;
    request.typed = c.typed;
    // Counted because a failure path could report the error and then also go on to a normal end.
    int calls = 0;
    std::optional<K> kind;
    session_->send(std::move(request), [&](Result<runtime::Json> r) {
      ++calls;
      if (r.error()) kind = r.error()->kind();
    });
    main_.run();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(kind, c.kind);
  }
  // A failed send must also take itself off the pending list, or the session would hold on to it.
  EXPECT_EQ(session_->pendingCount(), 0u);
}

TEST_F(SessionTest, HeaderValuesWithLineBreaksAreRefusedBeforeSending) {
  // CR LF, a lone LF and a lone CR are each enough to be refused, since some receivers end a line
  // at any of them.
  for (const char* value : {"a\r\nX-Injected: 1", "a\nb", "a\rb"}) {
    ObjectRequest request;
    request.fields = {{"User-Agent", value}};
    auto result = sendAndRun(request);
    ASSERT_TRUE(result && result->error());
    EXPECT_EQ(result->error()->kind(), SessionTaskError::Kind::requestBuild);
    EXPECT_EQ(result->error()->toString().find("X-Injected"), std::string::npos)
        << "the value is not shown";
  }
  // The refusal happens while building, so not one of the three requests got as far as the
  // transport.
  EXPECT_TRUE(fake_->sent().empty());
}

TEST_F(SessionTest, CancelByTypeEndsOnlyThatTypeWithACancellationError) {
  std::vector<std::string> outcomes;
  // Returns a generic handler that serves both result types. It copies name, because the parameter
  // is gone once record returns, but refers to outcomes, which outlives the sends.
  auto record = [&](std::string name) {
    return [&outcomes, name](auto result) {
      outcomes.push_back(name + (result.ok()                     ? ":ok"
                                 : result.error()->isCancelled() ? ":cancelled"
                                                                 : ":error"));
    };
  };
  ObjectRequest a1;
  a1.tag = "a1";
  ObjectRequest a2;
  a2.tag = "a2";
  session_->send(a1, std::function<void(Result<runtime::Json>)>(record("a1")));
  session_->send(a2, std::function<void(Result<runtime::Json>)>(record("a2")));
  session_->send(CountRequest{}, std::function<void(Result<std::int64_t>)>(record("count")));
  // No reply is queued, so the three transfers stay open. Waiting until they have reached the
  // transport makes sure that the cancellations below stop running transfers, and that their ids
  // can be read.
  ASSERT_TRUE(fake_->waitForSent(3));
  EXPECT_EQ(session_->pendingCount(), 3u);

  // The filter picks a1 alone. The next call has no filter and takes the ObjectRequest still open,
  // a2. CountRequest is another type and must be untouched by both.
  session_->cancelRequests<ObjectRequest>([](const ObjectRequest& r) { return r.tag == "a1"; });
  session_->cancelRequests<ObjectRequest>();
  const auto sent = fake_->sent();
  // The third entry is the CountRequest, as it was sent last. Answering by id after the
  // cancellations shows that it is still alive.
  ASSERT_TRUE(fake_->respond(sent[2].id, Reply::http(200, R"({"count":3})")));
  main_.run();

  // The handlers may run in any order, so the outcomes are sorted before the comparison.
  std::sort(outcomes.begin(), outcomes.end());
  EXPECT_EQ(outcomes, (std::vector<std::string>{"a1:cancelled", "a2:cancelled", "count:ok"}));
  EXPECT_EQ(fake_->cancelled().size(), 2u) << "the transfers were stopped too";
  EXPECT_EQ(session_->pendingCount(), 0u);
}

TEST_F(SessionTest, AnsweredOnceEvenWhenCancelledAfterTheReply) {
  int calls = 0;
  fake_->enqueue(Reply::http(200, "{}"));
  // The task is kept so that it can be cancelled after its reply has been handled.
  auto task = session_->send(ObjectRequest{}, [&](Result<runtime::Json>) { ++calls; });
  main_.run();
  // Cancels in both ways, through the task and by type, once the answer is in. The second run of
  // the loop would deliver a wrongly queued second call, so the count is checked after it.
  task->cancel();
  session_->cancelRequests<ObjectRequest>();
  main_.run();
  EXPECT_EQ(calls, 1);
}

TEST_F(SessionTest, HandlerRunsOnTheNamedQueue) {
  fake_->enqueue(Reply::http(200, "{}"));
  DispatchSemaphore done(0);
  const auto mainThread = std::this_thread::get_id();
  std::thread::id handlerThread;
  session_->send(
      ObjectRequest{},
      [&](Result<runtime::Json>) {
        // Written before the signal, so the test reads it after the wait without a race.
        handlerThread = std::this_thread::get_id();
        done.signal();
      },
      DispatchQueue::global());
  // Waits on the semaphore without running the main loop, so a handler sent to the main queue by
  // mistake would time out here.
  ASSERT_TRUE(done.wait(std::chrono::seconds(10)));
  EXPECT_NE(handlerThread, mainThread);
}

TEST(URLSessionTest, AdditionalHeadersDoNotReplaceTheRequestsOwn) {
  MainLoop main;
  auto fake = std::make_shared<FakeTransport>();
  fake->enqueue(Reply::http(204));
  URLSessionConfiguration config;
  config.transport = fake;
  // User-Agent clashes with the request's own user-agent, which differs just in case. The
  // request's value and spelling win, and X-Extra, which has no rival, is added.
  config.httpAdditionalHeaders = {{"User-Agent", "session/1"}, {"X-Extra", "1"}};
  auto session = URLSession::sessionWithConfiguration(config);
  URLRequest request(URL::URLWithString("https://a.test/").value());
  request.setValue("request/1", "user-agent");
  std::optional<int> status;
  // The -1 marks a task that ended without a response, so that case differs from a handler that
  // was not called.
  session
      ->dataTaskWithRequest(request, [&](auto, std::optional<URLResponse> response,
                                         auto) { status = response ? response->statusCode() : -1; })
      ->resume();
  main.run();
  EXPECT_EQ(status, 204);
  EXPECT_EQ(fake->sent().at(0).request.allHTTPHeaderFields(),
            (HTTPHeaderFields{{"user-agent", "request/1"}, {"X-Extra", "1"}}));
}

TEST(URLSessionTest, ATaskCancelledBeforeItStartsNeverReachesTheNetwork) {
  MainLoop main;
  auto fake = std::make_shared<FakeTransport>();
  URLSessionConfiguration config;
  config.transport = fake;
  auto session = URLSession::sessionWithConfiguration(config);
  DispatchSemaphore done(0);
  std::optional<URLError::Code> code;
  auto task =
      session->dataTaskWithRequest(URLRequest(URL::URLWithString("https://a.test/").value()),
                                   [&](auto, auto, std::optional<URLError> error) {
                                     code = error ? std::optional(error->code()) : std::nullopt;
                                     done.signal();
                                   });
  // The order matters: the task is cancelled before resume() starts it. The handler must still be
  // called, with the cancelled code, and the later resume() must not send anything.
  task->cancel();
  task->resume();
  // The main loop is not run here, so the handler has to arrive without it.
  ASSERT_TRUE(done.wait(std::chrono::seconds(10)));
  EXPECT_EQ(code, URLError::Code::cancelled);
  EXPECT_TRUE(fake->sent().empty());
}

}  // namespace
}  // namespace foundation
