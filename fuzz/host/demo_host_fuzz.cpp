// The demo host's fixture readers on arbitrary files: the first input byte picks the reader,
// the rest is the file. A host-replies table and a request-fixtures file are written into a
// fixture folder of their own and read as the demo host reads them when it is made; a history
// answer goes through DemoHistory and is served a page at a time. Only the readers' own errors
// may come out.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.hpp"
#include "host/demo_host/demo_history.hpp"
#include "host/demo_host/demo_host.hpp"
#include "host/demo_host/request_fixtures.hpp"
#include "host/test_host/test_host.hpp"
#include "platform/channels/binary_messenger.hpp"
#include "platform/channels/value.hpp"
#include "platform/runtime/errors.hpp"

namespace {

const std::filesystem::path& folder() { return fuzz::scratchFolder("demo-host-fuzz"); }

void serveHistory(const channels::Value& answer) {
  auto history = host::DemoHistory::fromReply(answer);
  if (!history) return;
  const std::size_t size = history->size();
  for (const std::int64_t start : {std::int64_t{0}, std::int64_t{3}, std::int64_t{-1}}) {
    (void)history->getItems(channels::Value::map({{"start", start}, {"count", std::int64_t{20}}}));
  }
  history->deleteItems(
      channels::Value::map({{"ids", channels::Value::list({channels::Value("1")})},
                            {"types", channels::Value::list({channels::Value("movie")})}}));
  fuzz::check(history->size() <= size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int which = data[0] % 3;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::filesystem::remove_all(folder());
  std::filesystem::create_directories(folder());
  try {
    if (which == 0) {
      // The host-replies table, with the history of its "history.getItems" answer.
      fuzz::writeFile(folder() / "host_replies.json", rest);
      channels::MessengerLink link;
      host::TestHost testHost(link.hostSide());
      host::DemoHost demo(testHost, folder());
      (void)demo.journal();
    } else if (which == 1) {
      fuzz::writeFile(folder() / "api" / "fixture.json", rest);
      const auto fixtures = host::RequestFixtures::load(folder() / "api");
      for (const auto& entry : fixtures.entries()) {
        const auto* match = fixtures.match(entry.method.value_or("GET"),
                                           "https://api.test" + entry.path, channels::Value());
        (void)match;
      }
      (void)fixtures.match("GET", std::string(rest.substr(0, 64)), channels::Value());
    } else {
      serveHistory(channels::Value(std::string(rest)));
      (void)host::DemoHistory::resolveDay(std::string(rest));
    }
  } catch (const runtime::FormatException&) {
  } catch (const runtime::TypeError&) {
  }
  return 0;
}
