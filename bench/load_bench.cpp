// Reading what a player or a modder can make large: a save and preferences with many keys in one
// object, and a content file with a long array. Counters: ms per parse and keys (or elements) per
// parse. The library's own ordered parser is measured beside ours on the smaller sizes, to show
// what the builder in platform/base/json_parse.cpp avoids (its time grows with the square of the
// member count), and on the shipped gameplay scene, where small objects are the library's best
// case (counter ratio: ours / library). Goals: a save of 100 000 keys in well under a second,
// growth linear in the size, and the scene within 1.25 of the library.

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "persistence/dictionary.h"
#include "persistence/save_file.h"
#include "platform/base/json.h"
#include "platform/base/json_parse.h"

namespace {

std::string ObjectOfKeys(int keys) {
    std::string text = "{\n";
    for (int i = 0; i < keys; ++i)
        text += (i ? ",\n  \"key_" : "  \"key_") + std::to_string(i) + "\": {\"collectedAmount\": " + std::to_string(i) +
                ", \"collectEventInvoked\": false}";
    return text + "\n}";
}

void Report(benchmark::State& state, double totalMs, int count) {
    state.counters["ms"] = totalMs / static_cast<double>(state.iterations());
    state.counters["keys"] = count;
}

void BM_SaveDocumentOfKeys(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    const std::string text = ObjectOfKeys(keys);
    double ms = 0;
    for (auto _ : state) {
        engine::Json root;
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = game::SaveSystem::Internal::ParseSaveDocument(text, root);
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (!ok || root.size() != static_cast<std::size_t>(keys)) state.SkipWithError("the document did not load");
        benchmark::DoNotOptimize(root);
    }
    Report(state, ms, keys);
}
BENCHMARK(BM_SaveDocumentOfKeys)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_LibraryParserOfKeys(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    const std::string text = ObjectOfKeys(keys);
    double ms = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        auto root = engine::Json::parse(text);
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(root);
    }
    Report(state, ms, keys);
}
BENCHMARK(BM_LibraryParserOfKeys)->Arg(10'000)->Arg(20'000)->Unit(benchmark::kMillisecond);

// Preferences: flat string values, as the store keeps them.
void BM_PrefsOfKeys(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    std::string text = "{";
    for (int i = 0; i < keys; ++i) text += (i ? ", \"k" : "\"k") + std::to_string(i) + "\": \"value\"";
    text += "}";
    double ms = 0;
    for (auto _ : state) {
        engine::Json root;
        engine::JsonParseError error;
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = engine::ParseJson(text, root, error);
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (!ok) state.SkipWithError("the preferences did not parse");
        benchmark::DoNotOptimize(root);
    }
    Report(state, ms, keys);
}
BENCHMARK(BM_PrefsOfKeys)->Arg(200'000)->Unit(benchmark::kMillisecond);

// Writing such a record back, as every save cycle does once it has loaded: a saved dictionary of
// 100 000 entries to its JSON form.
void BM_DictionaryOfKeysToJson(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    game::Dictionary<std::string, int> d;
    d.reserve(static_cast<std::size_t>(keys));
    for (int i = 0; i < keys; ++i) {
        std::string key = std::to_string(i);
        key.insert(key.begin(), 'r');
        d.AppendUnique(std::move(key), i);
    }
    double ms = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        engine::Json j = d;
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (j.size() != static_cast<std::size_t>(keys)) state.SkipWithError("entries lost");
        benchmark::DoNotOptimize(j);
    }
    Report(state, ms, keys);
}
BENCHMARK(BM_DictionaryOfKeysToJson)->Arg(100'000)->Unit(benchmark::kMillisecond);

std::string ReadText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The shipped gameplay scene, its own file and the area files it includes: thousands of small
// objects, where the library's parser is at its best. Ours against it in the same run (ratio =
// ours / library).
void BM_GameplaySceneBothParsers(benchmark::State& state) {
    const std::string content = TH_CONTENT_DIR;
    std::vector<std::string> texts{ReadText(content + "/scenes/gameplay.json")};
    const auto scene = engine::Json::parse(texts.front(), nullptr, /*allow_exceptions=*/false);
    if (scene.is_discarded() || !scene.contains("objects")) return state.SkipWithError("the scene did not parse");
    for (const auto& o : scene["objects"])
        if (o.contains("include")) texts.push_back(ReadText(content + "/" + o["include"].get<std::string>() + ".json"));
    double ours = 0, library = 0;
    std::size_t bytes = 0;
    for (const auto& t : texts) bytes += t.size();
    for (auto _ : state) {
        for (const std::string& text : texts) {
            engine::Json root;
            engine::JsonParseError error;
            auto t0 = std::chrono::steady_clock::now();
            if (!engine::ParseJson(text, root, error)) state.SkipWithError("the scene did not parse");
            auto t1 = std::chrono::steady_clock::now();
            auto theirs = engine::Json::parse(text);
            auto t2 = std::chrono::steady_clock::now();
            ours += std::chrono::duration<double, std::milli>(t1 - t0).count();
            library += std::chrono::duration<double, std::milli>(t2 - t1).count();
            benchmark::DoNotOptimize(root);
            benchmark::DoNotOptimize(theirs);
        }
    }
    state.counters["ms"] = ours / static_cast<double>(state.iterations());
    state.counters["library_ms"] = library / static_cast<double>(state.iterations());
    state.counters["ratio"] = library > 0 ? ours / library : 0.0;
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_GameplaySceneBothParsers)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
