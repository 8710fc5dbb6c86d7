// The settings file: one ReadSetting and one WriteSetting on a config.ini of 1,000 lines.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "settings/settings_file.h"

namespace quorvin {
namespace {

namespace fs = std::filesystem;

// A config.ini of `lines` lines: other programs' sections first, the car section last.
fs::path MakeConfig(int lines) {
    const fs::path folder = fs::temp_directory_path() / "quorvin-bench-settings";
    fs::create_directories(folder);
    const fs::path file = folder / "config.ini";
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (int i = 0; i < lines - 3; ++i) {
        if (i % 20 == 0) {
            out << "[Section" << i / 20 << "]\r\n";
        } else {
            out << "Key" << i << "=value number " << i << "\r\n";
        }
    }
    out << "[Car]\r\nCarCode=A12345\r\nEngCode=123456\r\n";
    return file;
}

void ReadSetting1000Lines(benchmark::State& state) {
    const fs::path file = MakeConfig(1000);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadSetting(file, "car", "EngCode"));
    }
}
BENCHMARK(ReadSetting1000Lines)->Unit(benchmark::kMicrosecond);

void WriteSetting1000Lines(benchmark::State& state) {
    const fs::path file = MakeConfig(1000);
    int n = 0;
    for (auto _ : state) {
        WriteSetting(file, "Car", "EngCode", std::to_string(++n));
    }
}
BENCHMARK(WriteSetting1000Lines)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quorvin
