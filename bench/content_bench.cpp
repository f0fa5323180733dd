// Reading content text: the depth check and the parse of a scene holding one large array, next
// to a plain parse of the same text as the peer. The check is a linear scan, so the ratio stays
// flat as the array grows (a per-value parser callback used to make it grow with the size).
// Counters: bytes_per_second; the ratio is read from the two rows of one size.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/content/content.h"

namespace {

std::string SceneWithArray(std::int64_t values) {
    std::string text = R"({"objects": [{"name": "big", "junk": [)";
    for (std::int64_t i = 0; i < values; ++i) text += i ? ",1" : "1";
    text += "]}]}";
    return text;
}

void BM_ContentParse(benchmark::State& state) {
    const std::string text = SceneWithArray(state.range(0));
    std::vector<std::string> errors;
    for (auto _ : state) {
        auto json = engine::ParseContentJson(text, "scenes/big.json", errors);
        benchmark::DoNotOptimize(json);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

void BM_PlainParsePeer(benchmark::State& state) {
    const std::string text = SceneWithArray(state.range(0));
    for (auto _ : state) {
        auto json = engine::Json::parse(text);
        benchmark::DoNotOptimize(json);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

}  // namespace

BENCHMARK(BM_ContentParse)->RangeMultiplier(8)->Range(1 << 14, 1 << 23)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainParsePeer)->RangeMultiplier(8)->Range(1 << 14, 1 << 23)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
