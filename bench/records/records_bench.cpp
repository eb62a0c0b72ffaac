// Decoding history pages into content records, as MB/s of JSON text, next to a bare parse of the
// same text by the JSON library: the ratio is what the records cost over the parser. Each
// benchmark past the bare parse runs the bare parse too, one before each of its own iterations,
// and prints the ratio of their medians ("parse_ratio", with "parse_us" and "work_us"), so that
// both are measured under the same load.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "module/models/history_array.hpp"
#include "platform/runtime/json.hpp"

namespace {

using runtime::Json;

// Values derived from i differ from one user to the next, so a status written by user(i) and its
// reshared post by user(i + 1) carry different authors. The following count and location are the
// same for each.
Json user(int i) {
  return Json{{"id", std::to_string(1000 + i)},
              {"name", "用户" + std::to_string(i)},
              {"avatar", "https://img.example/u/" + std::to_string(i) + ".jpg"},
              {"uri", "tavlin://user/" + std::to_string(i)},
              {"followers_count", 120 + i},
              {"following_count", 30},
              {"loc", {{"id", "108288"}, {"name", "北京"}}}};
}

// The large sizes are floating-point values and the normal ones integers, so a page holds both
// number forms for the same fields.
Json sizeImage(int i) {
  const std::string url = "https://img.example/p/" + std::to_string(i);
  return Json{{"large", {{"url", url + "/l.jpg"}, {"width", 1280.0}, {"height", 720.0}}},
              {"normal", {{"url", url + "/n.jpg"}, {"width", 640}, {"height", 360}}}};
}

// One history item of a kind chosen by i, with the fields the host fills in.
Json item(int i) {
  const std::string id = std::to_string(i);
  // The minute runs from 10 to 59 and so keeps two digits without padding: i = 49 gives 59, i = 50
  // gives 10 again.
  Json item{{"browsing_time", "2024-05-01T10:" + std::to_string(10 + i % 50) + ":00"}, {"id", id}};
  // Cases 3, 6 and 7 split once more on i % 16, so the full cycle of kinds is 16 items long. A
  // page of 20 therefore holds each kind at least once.
  switch (i % 8) {
    case 0:
    case 1:
      item["type"] = i % 8 == 0 ? "movie" : "book";
      item["title"] = "条目 " + id;
      item["uri"] = "tavlin://subject/" + id;
      item["cover_url"] = "https://img.example/s/" + id + ".jpg";
      item["pic"] = {{"large", "https://img.example/l.jpg"},
                     {"normal", "https://img.example/n.jpg"}};
      item["card_subtitle"] = "2023 / 中国大陆 / 剧情";
      item["rating"] = {{"count", 23456 + i}, {"value", 8.7}};
      item["is_tv"] = false;
      item["year"] = "2023";
      break;
    case 2: {
      item["type"] = "status";
      item["text"] = "今天看完了这本书，写得真好。";
      item["activity"] = "说";
      item["uri"] = "tavlin://status/" + id;
      item["author"] = user(i);
      item["images"] = Json::array({sizeImage(i), sizeImage(i + 1)});
      item["card"] = {
          {"id", "c" + id},
          {"title", "卡片"},
          {"uri", "tavlin://book/" + id},
          {"card_style", "small_subject"},
          {"rating", {{"count", 10}, {"value", 7.5}}},
          {"interest_info", {{"status", "done"}, {"subject_id", id}, {"subject_type", "book"}}},
          {"has_ebook", true}};
      // The reshared post has no reshared_status of its own, so the nesting stops at one level.
      Json reshared{
          {"id", "r" + id}, {"type", "status"}, {"text", "转发的内容"}, {"author", user(i + 1)}};
      item["reshared_status"] = reshared;
      break;
    }
    case 3:
      // i = 3 gives a note, i = 11 a review.
      item["type"] = i % 16 == 3 ? "note" : "review";
      item["title"] = "一篇文章 " + id;
      item["abstract"] = "开头的一段文字，用来在列表里展示摘要。";
      item["author"] = user(i);
      item["user"] = user(i);
      item["uri"] = "tavlin://note/" + id;
      item["gallery_topic"] = {
          {"id", "t" + id}, {"type", "gallery_topic"}, {"name", "话题"}, {"uri", "u"}};
      break;
    case 4:
      // This replaces the whole object, dropping the id and browsing_time set above. The id is now
      // the user's ("1004" for i = 4), and type and browsing_time must be set after this line.
      item = user(i);
      item["type"] = "user";
      item["browsing_time"] = "2024-04-30T08:00:00";
      break;
    case 5:
      item["type"] = "group";
      item["name"] = "小组 " + id;
      item["owner_id"] = "o" + id;
      item["member_count"] = 5000 + i;
      item["member_name"] = "组员";
      item["uri"] = "tavlin://group/" + id;
      break;
    case 6:
      item["type"] = i % 16 == 6 ? "tavlist" : "chart";
      item["title"] = "片单 " + id;
      item["items_count"] = 42;
      item["followers_count"] = 7;
      item["category"] = "movie";
      item["list_type"] = "rank_list";
      break;
    default:
      // i = 7 gives korvel_item and i = 15 unknown_kind. Both carry their link under "url", where
      // the other kinds that have one use "uri".
      item["type"] = i % 16 == 7 ? "korvel_item" : "unknown_kind";
      item["title"] = "商品 " + id;
      item["url"] = "https://market.example/" + id;
      item["price_str"] = "¥" + std::to_string(10 + i % 90) + ".00";
      break;
  }
  return item;
}

// count and total both equal the number of items, so the page describes a complete list.
std::string pageText(int items) {
  Json page{{"start", 0}, {"count", items}, {"total", items}, {"items", Json::array()}};
  for (int i = 0; i < items; ++i) page["items"].push_back(item(i));
  return runtime::json::encode(page);
}

// Built on the first call and kept until exit. The benchmarks call it before their timing loops,
// so building the text is not measured.
const std::string& page20() {
  static const std::string text = pageText(20);
  return text;
}

const std::string& mixed10k() {
  static const std::string text = pageText(10000);
  return text;
}

// The text is chosen by a function passed as template argument, so registering a benchmark builds
// nothing; the text is made when a benchmark first runs.
template <const std::string& (*Text)()>
void BM_BareParse(benchmark::State& state) {
  const std::string& text = Text();
  for (auto _ : state) benchmark::DoNotOptimize(Json::parse(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Takes a copy because nth_element reorders it. An even count gives the upper of the two middle
// values: {4, 1, 3, 2} gives 3.
double medianOf(std::vector<double> v) {
  if (v.empty()) return 0;
  auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
  std::nth_element(v.begin(), mid, v.end());
  return *mid;
}

// Times `work` on the text, each iteration after a bare parse of the same text; the iteration's
// time is the work's.
template <class Work>
void besideBareParse(benchmark::State& state, const std::string& text, Work work) {
  using Clock = std::chrono::steady_clock;
  std::vector<double> parse, own;
  for (auto _ : state) {
    const auto start = Clock::now();
    // The parsed value is a temporary destroyed at the end of this statement, so the parse time
    // includes freeing it. The work lambdas discard their results in the same way, which keeps the
    // two times comparable.
    benchmark::DoNotOptimize(Json::parse(text));
    const auto parsed = Clock::now();
    work();
    const auto done = Clock::now();
    // Stored after the last clock reading, so growth of the vectors falls in neither time.
    parse.push_back(std::chrono::duration<double>(parsed - start).count());
    own.push_back(std::chrono::duration<double>(done - parsed).count());
    // Takes effect only for benchmarks registered with UseManualTime().
    state.SetIterationTime(own.back());
  }
  // The text counts once per iteration, though it is parsed in addition to the work, because only
  // the work's time is reported.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  const double p = medianOf(parse), w = medianOf(own);
  state.counters["parse_us"] = p * 1e6;
  state.counters["work_us"] = w * 1e6;
  // Medians of 2 ms for the parse and 3 ms for the work give 1.5. A zero parse median gives 0
  // instead of a division by zero.
  state.counters["parse_ratio"] = p > 0 ? w / p : 0;
}

template <const std::string& (*Text)()>
void BM_RuntimeDecode(benchmark::State& state) {
  const std::string& text = Text();
  besideBareParse(state, text, [&] { benchmark::DoNotOptimize(runtime::json::decode(text)); });
}

// Text to records: the runtime decoder, then the page reader.
template <const std::string& (*Text)()>
void BM_HistoryArray(benchmark::State& state) {
  const std::string& text = Text();
  besideBareParse(state, text, [&] {
    benchmark::DoNotOptimize(app::HistoryArray::fromJson(runtime::json::decode(text)));
  });
}

// The page reader alone, on already decoded JSON.
template <const std::string& (*Text)()>
void BM_RecordsOnly(benchmark::State& state) {
  // Decoded once, outside the timing. The rate is still per byte of the source text, so it
  // compares directly with the other benchmarks.
  const Json json = runtime::json::decode(Text());
  besideBareParse(state, Text(),
                  [&] { benchmark::DoNotOptimize(app::HistoryArray::fromJson(json)); });
}

// No UseManualTime() here: BM_BareParse sets no iteration time and relies on the library's own
// timer.
BENCHMARK(BM_BareParse<page20>)->Name("BareParse/page20");
BENCHMARK(BM_RuntimeDecode<page20>)->Name("RuntimeDecode/page20")->UseManualTime();
BENCHMARK(BM_HistoryArray<page20>)->Name("HistoryArray/page20")->UseManualTime();
BENCHMARK(BM_RecordsOnly<page20>)->Name("RecordsOnly/page20")->UseManualTime();
BENCHMARK(BM_BareParse<mixed10k>)->Name("BareParse/mixed10k")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RuntimeDecode<mixed10k>)
    ->Name("RuntimeDecode/mixed10k")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryArray<mixed10k>)
    ->Name("HistoryArray/mixed10k")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordsOnly<mixed10k>)
    ->Name("RecordsOnly/mixed10k")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

// Defines main, so it must stay outside the unnamed namespace.
BENCHMARK_MAIN();
