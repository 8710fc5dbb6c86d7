// Scraping throughput: HandleResponse on each kind of page padded to a given size, beside a
// memmem over the same bytes as the floor.
#include <benchmark/benchmark.h>

#include <cstring>

#include "base/text.h"
#include "query/query_engine.h"
#include "tests/support/fixtures.h"
#include "tests/support/null_view.h"

namespace quorvin {
namespace {

// Pads a page to `size` bytes with ordinary page content (markup and Chinese text) just after
// "<body>", so that every search for a marker runs over the padding.
std::string Padded(const char* name, size_t size) {
    std::string page = testing::FixturePage(name);
    const std::string line =
        "<tr><td class=\"note\">\xe6\xb8\xa9\xe9\xa6\xa8\xe6\x8f\x90\xe7\xa4\xba "
        "notice text with <a href=\"/help.htm\">help</a></td></tr>\r\n";
    std::string padding;
    while (padding.size() + page.size() + line.size() <= size) {
        padding += line;
    }
    page.insert(page.find("<body>") + 6, padding);
    return page;
}

void Scrape(benchmark::State& state, const char* name, Stage kind) {
    const std::string page = Padded(name, static_cast<size_t>(state.range(0)));
    testing::NullView view;
    QueryState outstanding;
    outstanding.RequestKind = kind;
    outstanding.Busy = true;
    for (auto _ : state) {
        QueryEngine engine(view, {}, outstanding, testing::kSampleInputs);
        engine.HandleResponse(page);
        benchmark::DoNotOptimize(engine.State().QueryStage);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}

void MemmemFloor(benchmark::State& state) {
    const std::string page =
        Padded("vehicle_unprocessed.http", static_cast<size_t>(state.range(0)));
    const char marker[] = "document.form1.none.value=\"";
    for (auto _ : state) {
        benchmark::DoNotOptimize(memmem(page.data(), page.size(), marker, sizeof marker - 1));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}

constexpr int64_t kKB = 1024;
#define QUORVIN_SIZES \
    ->Arg(100 * kKB)->Arg(1024 * kKB)->Arg(10 * 1024 * kKB)->Unit(benchmark::kMillisecond)

BENCHMARK_CAPTURE(Scrape, vehicle, "vehicle_unprocessed.http", Stage::Vehicle) QUORVIN_SIZES;
BENCHMARK_CAPTURE(Scrape, violation_list, "violation_list.http", Stage::ViolationList)
QUORVIN_SIZES;
BENCHMARK_CAPTURE(Scrape, violation_detail, "violation_detail.http", Stage::ViolationDetail)
QUORVIN_SIZES;
BENCHMARK(MemmemFloor) QUORVIN_SIZES;

}  // namespace
}  // namespace quorvin
