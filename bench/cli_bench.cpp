// quorvin-query's batch over loopback: 100 vehicles (京 A12345, all four requests each) in one
// batch against the stand-in site, run as the program runs it, its output thrown away. The time
// per vehicle is the batch's time over 100; FourBareExchanges (query_bench.cpp) is its floor.
#include <benchmark/benchmark.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench/standin_thread.h"
#include "cli/query_program.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temporary_folder.h"

namespace quorvin {
namespace {

constexpr int kVehicles = 100;

void BatchOf100Vehicles(benchmark::State& state) {
    const bench::StandinThread site;
    const testing::ScopedEnvironment environment(
        {{"QUORVIN_SITE", "127.0.0.1:" + std::to_string(site.Port())}});
    const testing::TemporaryFolder folder;
    const std::string config = (folder.Path() / "config.ini").string();
    std::ofstream(config).flush();
    const std::vector<std::string> args{"--json", "--config", config, "--batch", "-"};
    for (auto _ : state) {
        std::string lines;
        for (int i = 0; i < kVehicles; ++i) {
            lines += "京 A12345 123456\n";
        }
        std::string_view input = lines;
        const cli::Console console{
            [](std::string_view) { return std::error_code(); },
            [](std::string_view) {},
            [&input](char* buffer, std::size_t size) {
                const std::size_t bytes = input.copy(buffer, size);
                input.remove_prefix(bytes);
                return platform::InputRead{bytes};
            },
            false,
            {},
        };
        if (cli::RunQueryProgram(args, console) != cli::kAllDone) {
            state.SkipWithError("a vehicle's query was not done");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kVehicles);
}
BENCHMARK(BatchOf100Vehicles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quorvin
