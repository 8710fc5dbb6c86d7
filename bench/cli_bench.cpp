// quorvin-query's batch over loopback: 100 vehicles (京 A12345, all four requests each) in one
// batch against the stand-in site, run as the program runs it, its output thrown away. The time
// per vehicle is the batch's time over 100; FourBareExchanges (query_bench.cpp) is its floor.
// And --jobs: 40 vehicles against a stand-in that takes 50 ms for each answer, one at a time
// and eight at once, with every line checked to come in the batch's order.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench/standin_thread.h"
#include "cli/query_program.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temporary_folder.h"
#include "tools/standin-site/site_options.h"

namespace quorvin {
namespace {

constexpr int kVehicles = 100;

// Runs quorvin-query on `lines` as its standard input against the site at `port`; the lines of
// its output in `out`, when given. False when a vehicle's query was not done.
bool RunBatch(int port, const std::vector<std::string>& extra, const std::string& lines,
              std::string* out = nullptr) {
    const testing::ScopedEnvironment environment(
        {{"QUORVIN_SITE", "127.0.0.1:" + std::to_string(port)}});
    const testing::TemporaryFolder folder;
    const std::string config = (folder.Path() / "config.ini").string();
    std::ofstream(config).flush();
    std::vector<std::string> args{"--json", "--config", config, "--batch", "-"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::string_view input = lines;
    const cli::Console console{
        [out](std::string_view text) {
            if (out != nullptr) {
                out->append(text);
            }
            return std::error_code();
        },
        [](std::string_view) {},
        [&input](char* buffer, std::size_t size) {
            const std::size_t bytes = input.copy(buffer, size);
            input.remove_prefix(bytes);
            return platform::InputRead{bytes};
        },
        false,
        {},
    };
    return cli::RunQueryProgram(args, console) == cli::kAllDone;
}

std::string Lines(const std::vector<std::string>& vehicles, int count) {
    std::string lines;
    for (int i = 0; i < count; ++i) {
        lines += vehicles[static_cast<std::size_t>(i) % vehicles.size()] + "\n";
    }
    return lines;
}

void BatchOf100Vehicles(benchmark::State& state) {
    const bench::StandinThread site;
    const std::string lines = Lines({"京 A12345 123456"}, kVehicles);
    for (auto _ : state) {
        if (!RunBatch(site.Port(), {}, lines)) {
            state.SkipWithError("a vehicle's query was not done");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kVehicles);
}
BENCHMARK(BatchOf100Vehicles)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int kSlowVehicles = 40;

// The plates of each JSON line of `out`, in order.
std::vector<std::string> Plates(const std::string& out) {
    std::vector<std::string> plates;
    constexpr std::string_view kKey = "\"plate\":\"";
    for (std::size_t at = out.find(kKey); at != std::string::npos; at = out.find(kKey, at)) {
        at += kKey.size();
        plates.push_back(out.substr(at, out.find('"', at) - at));
        at = out.find('\n', at);
    }
    return plates;
}

void BatchOf40AgainstASlowSite(benchmark::State& state) {
    standin::SiteOptions slow;
    slow.answerDelay = std::chrono::milliseconds(50);
    const bench::StandinThread site({}, slow);
    const std::vector<std::string> vehicles = {"京 A12345 123456", "沪 B67890 654321",
                                               "粤C24680 135790"};
    const std::string lines = Lines(vehicles, kSlowVehicles);
    const std::vector<std::string> expected = {"京A12345", "沪B67890", "粤C24680"};
    for (auto _ : state) {
        std::string out;
        if (!RunBatch(site.Port(), {"--jobs", std::to_string(state.range(0))}, lines, &out)) {
            state.SkipWithError("a vehicle's query was not done");
            break;
        }
        const std::vector<std::string> plates = Plates(out);
        for (std::size_t i = 0; i < plates.size(); ++i) {
            if (plates.size() != kSlowVehicles || plates[i] != expected[i % expected.size()]) {
                state.SkipWithError("the lines did not come in the batch's order");
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kSlowVehicles);
}
BENCHMARK(BatchOf40AgainstASlowSite)
    ->ArgName("jobs")
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace
}  // namespace quorvin
