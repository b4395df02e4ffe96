// Loading scenes: the shipped scene beside one with ten times its content (both read from
// their files, as the app reads them), and generated scenes that show how loading grows
// with the file: nodes in one array, objects the loader refuses, and a file as large as
// the loader accepts. Time per byte should stay flat as the scenes grow.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <optional>
#include <string>

#include "engine/SceneLoader.h"
#include "registry/AppClasses.h"

namespace formulary {
namespace {

using Loaded = Result<std::unique_ptr<Scene>>;

enum class Outcome { Loads, Refused };

// Times `load` alone: the scene of the run before is freed with the clock stopped, since
// the app keeps its scene for as long as it runs, and its memory given back to the system,
// since the app loads into memory it has not used before. Without that, a scene small
// enough for the allocator to keep its memory loads into pages already mapped, and one
// of 10^6 nodes (about 600 MB, which the allocator gives back) pays for every page again:
// time per byte would grow with the scene for the allocator's sake alone. A scene that is
// not loaded or refused as expected stops the benchmark, so that no figure measures the
// wrong path.
template <class Load>
void time_loading(benchmark::State& state, Outcome expected, std::size_t bytes, Load load) {
    std::optional<Loaded> kept;
    for (auto _ : state) {
        state.PauseTiming();
        kept.reset();
        ::malloc_trim(0);
        state.ResumeTiming();
        kept.emplace(load());
    }
    if (kept->ok() != (expected == Outcome::Loads)) {
        state.SkipWithError(kept->ok() ? "loaded a scene meant to be refused"
                                       : kept->problems().front().to_string().c_str());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

std::size_t file_size(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    std::fseek(file, 0, SEEK_END);
    auto size = static_cast<std::size_t>(std::ftell(file));
    std::fclose(file);
    return size;
}

void load_file(benchmark::State& state, const char* path) {
    time_loading(state, Outcome::Loads, file_size(path),
                 [&] { return load_scene_file(path, app_classes()); });
}
BENCHMARK_CAPTURE(load_file, shipped, FORMULARY_SHIPPED_SCENE)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load_file, ten_times, FORMULARY_TEN_TIMES_SCENE)->Unit(benchmark::kMillisecond);
// The same scenes compiled: the tree is read, the content left as stored.
BENCHMARK_CAPTURE(load_file, shipped_compiled, FORMULARY_COMPILED_SCENE)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load_file, ten_times_compiled, FORMULARY_TEN_TIMES_COMPILED)
    ->Unit(benchmark::kMillisecond);

// A root holding `count` nodes in one array, each written by `node(i)`.
template <class NodeText>
std::string flat_scene(std::size_t count, NodeText node) {
    std::string text = R"({"root": {"id": "root", "children": [)";
    for (std::size_t i = 0; i < count; ++i) {
        text += i == 0 ? "\n" : ",\n";
        text += node(i);
    }
    return text + "]}}\n";
}

// Nodes with an id each, 19 bytes a node; the limit on nodes is raised to let them all
// load.
void nodes_in_one_array(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::string text = flat_scene(
        count, [](std::size_t i) { return R"({"id": "n)" + std::to_string(i) + R"("})"; });
    const SceneLimits limits{.max_nodes = count + 1};
    time_loading(state, Outcome::Loads, text.size(),
                 [&] { return load_scene(text, app_classes(), limits); });
    state.SetComplexityN(state.range(0));
}
BENCHMARK(nodes_in_one_array)
    ->RangeMultiplier(10)
    ->Range(10'000, 1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Objects that are nodes without an id, every one of them made and refused (the limit on
// nodes is raised, or all past it would be passed over).
void empty_objects_in_one_array(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::string text = flat_scene(count, [](std::size_t) { return "{}"; });
    const SceneLimits limits{.max_nodes = count + 1};
    time_loading(state, Outcome::Refused, text.size(),
                 [&] { return load_scene(text, app_classes(), limits); });
    state.SetComplexityN(state.range(0));
}
BENCHMARK(empty_objects_in_one_array)
    ->RangeMultiplier(10)
    ->Range(10'000, 1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Files as large as the loader accepts: pages of content that load; nodes that are read
// to the end and refused for being more than the limit on nodes; and one node of unknown
// keys, the most keys one object can hold, each to be told apart from all the others.
struct Filling {
    const char* open;
    std::string (*item)(std::size_t);
    const char* close;
};

std::string up_to_the_size_limit(const Filling& filling) {
    const std::size_t limit = SceneLimits{}.max_bytes;
    const std::string close = filling.close;
    std::string text = filling.open;
    for (std::size_t i = 0;; ++i) {
        std::string next = (i == 0 ? "\n" : ",\n") + filling.item(i);
        if (text.size() + next.size() + close.size() > limit) {
            break;
        }
        text += next;
    }
    return text + close;
}

std::string page_of_content(std::size_t i) {
    std::string page =
        R"({"id": "page-)" + std::to_string(i) + R"(", "kind": "page", "content": [)";
    for (int block = 0; block < 100; ++block) {
        page += block == 0 ? "" : ", ";
        page += R"({"formula": "E_{k} = \\frac{1}{2} m v^{2} + \\sum_{i=1}^{n} q_i V_i"})";
    }
    return page + "]}";
}

std::string bare_node(std::size_t i) {
    return R"({"id": "n)" + std::to_string(i) + R"("})";
}

std::string unknown_key(std::size_t i) {
    return R"("k)" + std::to_string(i) + R"(": 0)";
}

constexpr const char* children = R"({"root": {"id": "root", "children": [)";

void file_at_the_size_limit(benchmark::State& state, Filling filling, Outcome expected) {
    const std::string text = up_to_the_size_limit(filling);
    time_loading(state, expected, text.size(), [&] { return load_scene(text, app_classes()); });
}
BENCHMARK_CAPTURE(file_at_the_size_limit, pages_loaded, {children, page_of_content, "]}}\n"},
                  Outcome::Loads)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(file_at_the_size_limit, nodes_refused, {children, bare_node, "]}}\n"},
                  Outcome::Refused)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(file_at_the_size_limit, keys_refused,
                  {R"({"root": {"id": "root", )", unknown_key, "}}\n"}, Outcome::Refused)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace formulary

BENCHMARK_MAIN();
