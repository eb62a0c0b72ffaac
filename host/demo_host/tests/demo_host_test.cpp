/*
 * Drives a DemoHost from the module's side of a channel, with each test writing its own fixture
 * folder first. The files must be there before the host is made, since host replies are read in
 * its constructor, while the api/ files wait for a request or checkFixtures(). Calls are answered
 * only when the fake loop is flushed, which the helpers do. The tests cover the choice of request
 * entries, the merging of host replies, the serving of images, and how bad fixture files are
 * reported.
 */
#include "host/demo_host/demo_host.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/channels/method_channel.hpp"
#include "platform/channels/platform_exception.hpp"
#include "platform/runtime/debug_print.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/testing/fake_loop.hpp"
#include "platform/runtime/testing/temp_dir.hpp"

namespace host {
namespace {

using channels::Value;

// Makes the parent folders too, so tests can name nested files directly. The stream is a temporary
// and closes here, so the text is on disk when the function returns.
void writeFile(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// A fixture folder of its own (the same test may run in other checkouts at the same time) and
// the module's side of the main channel.
class DemoHostTest : public ::testing::Test {
 protected:
  DemoHostTest() : test(link.hostSide()) { test.listen("main"); }

  // A subfolder of the temporary folder, so that a test can put files beside the fixtures and
  // check that they are never served.
  std::filesystem::path dir() const { return folder.path() / "fixtures"; }
  void write(const std::string& name, const std::string& text) { writeFile(dir() / name, text); }

  // Calls the host and returns its answer (null when the call failed).
  Value call(const std::string& method, Value arguments = Value()) {
    Value answer;
    // A null answer and a failed call would look alike in the returned value; this flag tells them
    // apart.
    bool answered = false;
    channel.invokeMethod(method, std::move(arguments)).then([&](const Value& v) {
      answer = v;
      answered = true;
    });
    fake.flush();
    // Not an assertion that stops: the test goes on with a null value, and the method is named in
    // the message.
    EXPECT_TRUE(answered) << method;
    return answer;
  }
  // The parameters are sent even when null, which the host treats as no parameters.
  Value request(const std::string& method, const std::string& url, Value params = Value()) {
    return call("doRequest", Value::map({{"method", method}, {"url", url}, {"params", params}}));
  }

  // The order matters: the host and the channel are built on the link, so they come after it and
  // are destroyed before it. A DemoHost local to a test is gone before any of these.
  const runtime::testing::TempDir folder{"nimbo-demo-host-test"};
  runtime::testing::FakeLoop fake;
  channels::MessengerLink link;
  TestHost test;
  channels::MethodChannel channel{"main", &link.moduleSide()};
};

// Compared as text with the host's reply, so it must stay the same, character by character, as the
// JSON in DemoHost::doRequest.
const char* const kNotFound = R"({"msg":"not found","localized_message":"演示数据中没有这个请求"})";

TEST_F(DemoHostTest, ChoosesTheRequestEntryByMethodPathAndQuery) {
  // Four entries share one path, to make them compete. By query pairs and then method they rank
  // (0, no), (0, yes), (1, no) and (2, yes), so the last wins whenever the request is a POST that
  // carries both of its pairs. Its method is written in lower case and its start as a number, to
  // show that neither hinders a match.
  write("api/a.json", R"([
    {"path": "/api/v2/list", "data": "any"},
    {"method": "GET", "path": "/api/v2/list", "data": "get"},
    {"path": "/api/v2/list", "query": {"start": "20"}, "data": "start 20"},
    {"method": "post", "path": "/api/v2/list", "query": {"start": 20, "kind": "x"},
     "data": "post start 20 kind x"},
    {"path": "/api/v2/fail", "error": {"msg": "boom", "localized_message": "失败"}},
    {"path": "/api/v2/user/演示", "data": "decoded"}
  ])");
  // The first entry ties with the GET entry of a.json and must lose, because a.json is read
  // earlier.
  write("api/b.json", R"([
    {"method": "GET", "path": "/api/v2/list", "data": "get of b"},
    {"path": "/api/v2/only_b", "data": {"n": 1}}
  ])");
  // Not an api file: never served, whatever the URL says.
  write("api/notes.txt", "[]");
  // A well-formed entry outside the fixture folder: if it were ever read, the climbing path below
  // could find it.
  writeFile(folder.path() / "secret.json", R"([{"path": "/secret", "data": "leak"}])");
  DemoHost demo(test, dir());

  struct Case {
    const char* what;
    const char* method;
    const char* url;
    Value params;
    const char* key;
    const char* reply;
  };
  // For example, GET with "?start=20" fits three entries: any (0, no), get (0, yes) and start 20
  // (1, no). The last wins, as a query pair counts before a method. With "?start=21" that entry
  // drops out, and get wins over any.
  const Case cases[] = {
      {"a method over any method", "GET", "https://api.test/api/v2/list", Value(), "data",
       R"("get")"},
      {"any method when no entry names it", "POST", "https://api.test/api/v2/list", Value(), "data",
       R"("any")"},
      {"a query pair over the method", "GET", "https://api.test/api/v2/list?start=20", Value(),
       "data", R"("start 20")"},
      {"a query pair from the parameters", "GET", "https://api.test/api/v2/list",
       Value::map({{"start", "20"}}), "data", R"("start 20")"},
      {"most pairs win; numbers compare as text", "POST", "https://api.test/api/v2/list",
       Value::map({{"start", 20}, {"kind", "x"}}), "data", R"("post start 20 kind x")"},
      {"URL query and parameters together", "POST", "https://api.test/api/v2/list?kind=x",
       Value::map({{"start", "20"}}), "data", R"("post start 20 kind x")"},
      {"a pair with another value does not match", "GET", "https://api.test/api/v2/list?start=21",
       Value(), "data", R"("get")"},
      {"the query entry needs all its pairs", "GET", "https://api.test/api/v2/list?kind=x", Value(),
       "data", R"("get")"},
      {"a later file's entry", "GET", "https://api.test/api/v2/only_b", Value(), "data",
       R"({"n":1})"},
      {"an error entry", "GET", "https://api.test/api/v2/fail", Value(), "error",
       R"({"msg":"boom","localized_message":"失败"})"},
      {"an encoded path matches its decoded form", "GET",
       "https://api.test/api/v2/user/%E6%BC%94%E7%A4%BA", Value(), "data", R"("decoded")"},
      {"the path is exact", "GET", "https://api.test/api/v2/list/", Value(), "error", kNotFound},
      {"no entry", "GET", "https://api.test/api/v2/none", Value(), "error", kNotFound},
      {"a path that climbs stays among the entries", "GET", "https://api.test/api/v2/../../secret",
       Value(), "error", kNotFound},
      {"not a URL", "GET", "nonsense", Value(), "error", kNotFound},
      {"no URL at all", "GET", "", Value(), "error", kNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Value reply = request(c.method, c.url, c.params);
    // Stops the test here, since the lines below read the reply as a map.
    ASSERT_TRUE(reply.isMap()) << reply;
    // A reply has either "data" or "error", never both.
    EXPECT_EQ(reply.asMap().size(), 1u) << reply;
    // The reply's value is JSON text, not a decoded value, so a string result keeps its quotes.
    EXPECT_EQ(reply[c.key], Value(c.reply)) << reply;
  }
  // A call without arguments is not found either, and the journal shows the parameters.
  EXPECT_EQ(call("doRequest")["error"], Value(kNotFound));
  // Each case above makes one call, so the journal's indexes follow the table: index 3 is the case
  // whose start comes from the parameters.
  const auto journal = demo.journal();
  EXPECT_EQ(journal[0], "request GET https://api.test/api/v2/list");
  EXPECT_EQ(journal[3], "request GET https://api.test/api/v2/list {start: 20}");
}

TEST_F(DemoHostTest, MergesHostRepliesInFileNameOrder) {
  // Here "b" is 1, then 2 from 10-first.json; "c" is 2 from that file, then 3 from 20-later.json.
  // Only "a" keeps its value from this file.
  write("host_replies.json", R"({"a": 1, "b": 1, "user.getSelectedUser": null})");
  // Written before 10-first.json, so the order of creation differs from the order of names.
  write("host_replies/20-later.json", R"({"c": 3})");
  write("host_replies/10-first.json", R"({"b": 2, "c": 2, "page": {"uri": "tavlin://x"}})");
  // Not JSON on purpose: if the host read this file, its constructor would throw.
  write("host_replies/README.txt", R"(not json)");
  DemoHost demo(test, dir());
  // Each answers every call, not only the first.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(call("a"), Value(1));
    EXPECT_EQ(call("b"), Value(2));
    EXPECT_EQ(call("c"), Value(3));
    EXPECT_EQ(call("page"), Value::map({{"uri", "tavlin://x"}}));
    // A scripted null is a real answer. It looks the same as the default reply to a method that no
    // file names, checked next.
    EXPECT_EQ(call("user.getSelectedUser"), Value());
    EXPECT_EQ(call("unscripted"), Value());
  }
}

TEST_F(DemoHostTest, ServesImagesFromItsImageFolderOnly) {
  write("images/icon.png", "PNG-icon");
  write("images/photo.jpg", "JPG-photo");
  // This file exists, so a null reply for it comes from the rule against a leading dot and not
  // from a missing file.
  write("images/.hidden", "hidden");
  writeFile(folder.path() / "secret.png", "secret");
  DemoHost demo(test, dir());
  // Takes the length without the closing zero, which the files do not contain either.
  auto bytes = [](const char* text) {
    return Value::bytes(
        std::vector<std::uint8_t>(text, text + std::char_traits<char>::length(text)));
  };
  struct Case {
    const char* method;
    const char* key;
    const char* name;
    Value expected;
  };
  // "icon" has no dot and becomes "icon.png", while "../secret" has dots, gets no extension and is
  // refused for its slash. For a URL only the last path segment counts: "photo.jpg?w=100" gives
  // photo.jpg, and "images/../../secret.png" gives secret.png, which the images folder does not
  // have. The segment with "%2F" is refused whether it is decoded or not, as neither "/" nor "%"
  // may be in a name.
  const Case cases[] = {
      {"image.loadLocalImage", "imageName", "icon", bytes("PNG-icon")},
      {"image.loadLocalImage", "imageName", "icon.png", bytes("PNG-icon")},
      {"image.loadLocalImage", "imageName", "photo.jpg", bytes("JPG-photo")},
      {"image.loadLocalImage", "imageName", "missing", Value()},
      {"image.loadLocalImage", "imageName", "../secret", Value()},
      {"image.loadLocalImage", "imageName", "../secret.png", Value()},
      {"image.loadLocalImage", "imageName", ".hidden", Value()},
      {"image.loadLocalImage", "imageName", "/etc/passwd", Value()},
      {"image.loadLocalImage", "imageName", "", Value()},
      {"image.loadUrl", "url", "https://img.nimbo.test/u/photo.jpg?w=100", bytes("JPG-photo")},
      {"image.loadUrl", "url", "https://img.nimbo.test/icon.png", bytes("PNG-icon")},
      {"image.loadUrl", "url", "https://img.nimbo.test/images/..%2Fsecret.png", Value()},
      {"image.loadUrl", "url", "https://img.nimbo.test/images/../../secret.png", Value()},
      {"image.loadUrl", "url", "https://img.nimbo.test/", Value()},
      {"image.loadUrl", "url", "not a url", Value()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.name);
    EXPECT_EQ(call(c.method, Value::map({{c.key, c.name}})), c.expected);
  }
  // Arguments that are not a map count as an empty URL, so the reply is null and not an error.
  EXPECT_EQ(call("image.loadUrl", Value(7)), Value());
}

TEST_F(DemoHostTest, ServesPicturesOfTensOfMegabytesAndSaysWhyItServesNoLargerOne) {
  // A lossless poster runs to tens of megabytes (3000 x 2000 of noise: about 31 MB); 64 MB is
  // the most the demo host reads.
  std::filesystem::create_directories(dir() / "images");
  // The second size is 67108865 bytes, one more than the limit of 67108864, which itself would
  // still be served.
  const struct {
    const char* name;
    std::uintmax_t size;
    bool served;
  } cases[] = {
      {"poster.png", std::uintmax_t{20} << 20, true},
      {"huge.png", (std::uintmax_t{64} << 20) + 1, false},
  };
  std::vector<std::string> printed;
  // The sink is shared by the process and refers to a local vector, so the previous one must be
  // put back before the test ends.
  auto previous =
      runtime::setDebugPrintSink([&](std::string_view text) { printed.emplace_back(text); });
  DemoHost demo(test, dir());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(dir() / "images" / c.name, std::ios::binary).close();
    // Only the size matters, so the empty file is stretched instead of written.
    std::filesystem::resize_file(dir() / "images" / c.name, c.size);
    const Value reply = call(
        "image.loadUrl", Value::map({{"url", std::string("https://img.nimbo.test/") + c.name}}));
    EXPECT_EQ(reply.isBytes(), c.served);
    // A refused image is a null reply, which has no bytes to measure.
    if (c.served) {
      EXPECT_EQ(reply.asBytes().size(), c.size);
    }
  }
  runtime::setDebugPrintSink(std::move(previous));
  // Exactly one line: the picture that is served prints nothing.
  EXPECT_EQ(printed, (std::vector<std::string>{
                         "Demo host: images/huge.png is not served: it is larger than 64 MB"}));
}

// The answers to requests are read at the first request, not as the host is made: a bad api/
// file leaves the host's other answers standing, fails each request with an error naming the
// file, and is what checkFixtures() throws.
TEST_F(DemoHostTest, ReadsTheRequestAnswersAtTheFirstRequest) {
  write("host_replies.json", R"({"user.getCurrentUser": {"id": "7"}})");
  // This entry would answer the request below, but loading is all or nothing, so the broken file
  // beside it makes that request fail too.
  write("api/good.json", R"([{"path": "/api/v2/ok", "data": 1}])");
  write("api/broken.json", "[{");
  // Optional, so that it can be made inside the assertion and still be used by the rest of the
  // test.
  std::optional<DemoHost> demo;
  ASSERT_NO_THROW(demo.emplace(test, dir()));
  EXPECT_EQ(call("user.getCurrentUser"), Value::map({{"id", "7"}}));

  std::vector<std::string> printed;
  auto previous =
      runtime::setDebugPrintSink([&](std::string_view line) { printed.emplace_back(line); });
  // The second round shows that the failure is kept: the host throws the stored exception again
  // and does not answer from a half-read folder.
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    std::optional<channels::PlatformException> failed;
    channel
        .invokeMethod("doRequest",
                      Value::map({{"method", "GET"}, {"url", "https://api.nimbo.test/api/v2/ok"}}))
        .then([](const Value&) { ADD_FAILURE() << "answered"; })
        .catchError([&](std::exception_ptr e) {
          // An exception pointer can only be looked into by throwing it again. Any other type
          // leaves "failed" empty, and the assertion after the flush reports it.
          try {
            std::rethrow_exception(e);
          } catch (const channels::PlatformException& p) {
            failed = p;
          } catch (...) {
          }
        });
    fake.flush();
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->code(), "bad-fixture");
    EXPECT_NE(failed->message().value_or("").find((dir() / "api/broken.json").string()),
              std::string::npos)
        << failed->toString();
  }
  runtime::setDebugPrintSink(std::move(previous));
  // One line for each of the two failed requests, not just for the first.
  ASSERT_EQ(printed.size(), 2u);
  EXPECT_NE(printed[0].find("api/broken.json"), std::string::npos) << printed[0];
  try {
    // No file is read again here; the error kept from the first request is thrown.
    demo->checkFixtures();
    ADD_FAILURE() << "no error";
  } catch (const runtime::FormatException& e) {
    EXPECT_NE(e.message().find((dir() / "api/broken.json").string()), std::string::npos);
  }
}

TEST_F(DemoHostTest, ABadFixtureFileIsAnErrorNamingIt) {
  // 300 lists inside one another, built in code because a literal would be unreadable. The string
  // must outlive the table below, which holds only a pointer to its text.
  const std::string deep = "{\"getAll\": " + std::string(300, '[') + std::string(300, ']') + "}";
  struct Case {
    const char* file;
    const char* text;
    const char* says;
  };
  // Each row has one fault and a piece of the message it must cause. Entries count from zero: in
  // api/typo.json the first is good, so the error says "entry 1".
  const Case cases[] = {
      {"api/broken.json", "[{", "api/broken.json"},
      {"api/object.json", R"({"path": "/x", "data": 1})", "not a JSON array"},
      {"api/neither.json", R"([{"path": "/x"}])", "entry 0: needs either"},
      {"api/both.json", R"([{"path": "/x", "data": 1, "error": {}}])", "needs either"},
      {"api/relative.json", R"([{"path": "x", "data": 1}])", "must start with"},
      {"api/no_path.json", R"([{"data": 1}])", "path"},
      {"api/typo.json", R"([{"path": "/x", "data": 1}, {"path": "/y", "qeury": {}, "data": 2}])",
       "entry 1: unknown key \"qeury\""},
      {"api/query.json", R"([{"path": "/x", "query": {"a": [1]}, "data": 1}])", "query \"a\""},
      {"api/method.json", R"([{"method": 1, "path": "/x", "data": 1}])", "method"},
      {"host_replies.json", "nope", "host_replies.json"},
      {"host_replies/list.json", "[1, 2]", "not a JSON object"},
      // Deeper than the channel's codec goes, though JSON reads it: refused before the module
      // can get no answer for it.
      {"host_replies/deep.json", deep.c_str(), "the reply of \"getAll\" cannot be sent"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Clears the bad file of the case before, which could otherwise be the one that is reported.
    std::filesystem::remove_all(dir());
    // A good file beside the bad one, so the message has to name the right one of the two. It also
    // creates the folder again.
    write("api/good.json", R"([{"path": "/ok", "data": 1}])");
    write(c.file, c.text);
    try {
      // A host reply is read as the host is made, the api/ files when checked (or asked).
      DemoHost demo(test, dir());
      // Reached only by the api/ cases; for a bad host reply the constructor above has already
      // thrown.
      demo.checkFixtures();
      ADD_FAILURE() << "no error";
    } catch (const runtime::FormatException& e) {
      // The full path is expected, so that a maintainer of the fixtures can open the file straight
      // from the message.
      EXPECT_NE(e.message().find((dir() / c.file).string()), std::string::npos) << e.message();
      EXPECT_NE(e.message().find(c.says), std::string::npos) << e.message();
    }
  }
  // A missing folder is a different error from a bad file: the constructor throws a StateError
  // before it reads anything.
  std::filesystem::remove_all(dir());
  EXPECT_THROW(DemoHost(test, dir()), runtime::StateError);
}

}  // namespace
}  // namespace host
