// Route resolution per URL, and start-up from main to the first frame of an initial URL.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "config/build_settings.hpp"
#include "module/testing/module_tester.hpp"
#include "module/utils/router/routes.hpp"

namespace {

const std::string H(settings::kAppUrlHost);

void BM_RouteResolution(benchmark::State& state) {
  const std::vector<std::string> urls = {
      "tavlin://" + H + "/quilla_demo",                           // first row
      "tavlin://" + H + "/mine/browser_history?from=me",          // row 5
      "tavlin.internal://" + H + "/beanshop/12?source=x",         // row 8
      "tavlin://" + H + "/mine/beans/recycle_gadget?callback=f",  // last row
      "https://elsewhere.test/no/route",                          // no row
  };
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(app::getPageFromUri(urls[i++ % urls.size()]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RouteResolution);

void BM_StartupToFirstFrame(benchmark::State& state) {
  const std::string url = "tavlin://" + H + "/mine/browser_history";
  for (auto _ : state) {
    app::testing::ModuleTester m;
    m.start(url);
    benchmark::DoNotOptimize(m.routes());
  }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
