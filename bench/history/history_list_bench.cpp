// Frames of the browsing-history page over 10,000 entries of every kind the rows draw, served a
// page at a time with the counts the page asks for, on the Pango text engine with each new frame
// also drawn by the cairo canvas, as a device does. The entries are the demo history's again and
// again, each with texts and pictures of its own (its title and second lines get words of their
// own, its pictures are the fixtures' in colours of their own), so every row lays out its texts
// and decodes its pictures anew. The list builds its rows lazily, each in a repaint boundary.
// Each measured frame scrolls further down into rows not drawn before: 16 pixels (a finger's move
// between two frames), 48 (a quick swipe) and 200 (a fling). Each prints its median, 90th and
// 99th percentile and slowest frame, the cold first frame, and "budget_ratio", the 90th
// percentile over the 2.1 ms budget (at most 1). The "mmap128k" variants run with glibc's mmap
// threshold fixed at 128 KB (see allocator_setting.hpp).
#include <cstddef>
#include <string>

#include "bench/support/allocator_setting.hpp"
#include "bench/support/distinct_pictures.hpp"
#include "bench/support/page_frame_fixture.hpp"
#include "bench/support/row_texts.hpp"
#include "module/pages/history/browsing_history_page.hpp"
#include "platform/runtime/json.hpp"

namespace {

using channels::Value;

constexpr std::size_t kEntries = 10000;

constexpr std::string_view kPictureHost = "https://img.nimbo.test/history";

// The entry's texts and picture URLs made its own: words added to its title and second lines,
// each picture URL one of the entry's.
void makeDistinct(runtime::Json& value, std::size_t entry) {
  if (value.is_object()) {
    for (auto& [key, field] : value.items()) {
      if (field.is_string()) {
        const std::string text = field.get<std::string>();
        if (text.starts_with(kPictureHost)) {
          field = bench::DistinctPictures::url(std::string(kPictureHost), entry,
                                               text.substr(text.rfind('/') + 1));
        } else if (key == "title" || key == "name") {
          field = text + " " + bench::rowWords(entry, 2) + " " + std::to_string(entry);
        } else if (key == "card_subtitle" || key == "abstract" || key == "intro" || key == "text" ||
                   key == "desc_abstract" || key == "introduction") {
          field = text + " " + bench::rowSecondLine(entry);
        }
      } else {
        makeDistinct(field, entry);
      }
    }
  } else if (value.is_array()) {
    for (auto& element : value) makeDistinct(element, entry);
  }
}

void collectPictures(const runtime::Json& value, std::vector<std::string>& urls) {
  if (value.is_string()) {
    const std::string text = value.get<std::string>();
    if (text.starts_with(kPictureHost)) urls.push_back(text);
  } else if (value.is_structured()) {
    for (const auto& element : value) collectPictures(element, urls);
  }
}

// The demo history's entries again and again, each with an id, texts and pictures of its own,
// over the fake clock's last days.
runtime::Json historyItems() {
  const auto replies = runtime::json::decode(
      bench::readFile(std::string(NIMBO_FIXTURES_DIR) + "/host_replies/history.json"));
  const runtime::Json& demo = replies["history.getItems"]["items"];
  runtime::Json items = runtime::Json::array();
  for (std::size_t i = 0; i < kEntries; ++i) {
    runtime::Json item = demo[i % demo.size()];
    makeDistinct(item, i);
    item["id"] = std::to_string(i);
    const std::string time = item["browsing_time"].get<std::string>();
    item["browsing_time"] = (i < 20 ? "2026-01-01" : "2025-12-20") + time.substr(time.find(' '));
    items.push_back(std::move(item));
  }
  return items;
}

// The page of entries a "history.getItems" call asks for.
std::string historyPage(const runtime::Json& all, const channels::MethodCall& call) {
  const auto [first, end] =
      bench::pageRange(call.arguments["start"], call.arguments["count"], kEntries);
  runtime::Json items = runtime::Json::array();
  for (std::size_t i = first; i < end; ++i) items.push_back(all[i]);
  runtime::Json page = {{"start", first}, {"count", end - first}, {"total", kEntries}};
  page["items"] = std::move(items);
  return runtime::json::encode(page);
}

void scrollForward(benchmark::State& state, double step) {
  bench::useAllocator(state.range(1) != 0);
  const runtime::Json all = historyItems();
  // The pictures of the entries the frames reach (rows are at least 40 pixels tall), made
  // before anything is measured.
  auto pictures = std::make_shared<bench::DistinctPictures>();
  const double reach = 8 * 100 + bench::PageFrameFixture::kFrames * step + 844;
  std::vector<std::string> urls;
  for (std::size_t i = 0; i < kEntries && static_cast<double>(i) * 40 < reach; ++i)
    collectPictures(all[i], urls);
  for (const std::string& url : urls) pictures->prepare(url);
  bench::PageFrameFixture f(
      [&all, pictures](app::testing::ModuleTester& m) {
        m.host.respond("image.loadUrl", [pictures](const channels::MethodCall& call) {
          return pictures->reply(call.arguments["url"].asString());
        });
        m.host.respond("history.getItems", [&all](const channels::MethodCall& call) {
          return host::HostReply::success(Value(historyPage(all, call)));
        });
      },
      "/mine/browser_history");
  f.scrollForward(state, step, [](app::testing::ModuleTester& m) {
    return m.tester
        .state<app::BrowsingHistoryPageState>(ui::testing::find::byType<app::BrowsingHistoryPage>())
        .rows()
        .size();
  });
}

void BM_HistoryScrollForward(benchmark::State& state) {
  scrollForward(state, static_cast<double>(state.range(0)));
}
BENCHMARK(BM_HistoryScrollForward)
    ->ArgNames({"px", "mmap128k"})
    ->Args({16, 0})
    ->Args({48, 0})
    ->Args({200, 0})
    ->UseManualTime()
    ->Iterations(bench::PageFrameFixture::kFrames);
// Last: the setting stays for the rest of the process.
BENCHMARK(BM_HistoryScrollForward)
    ->ArgNames({"px", "mmap128k"})
    ->Args({16, 1})
    ->Args({48, 1})
    ->Args({200, 1})
    ->UseManualTime()
    ->Iterations(bench::PageFrameFixture::kFrames);

}  // namespace

BENCHMARK_MAIN();
