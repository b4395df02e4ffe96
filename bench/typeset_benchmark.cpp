// Laying out formulas: a typical one, long inputs, whose time should grow in proportion to
// their length (the report's complexity line says O(N) when it does), and the corpus of the
// corpus test, whose slowest formula is reported as the counter slowest_us.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "typeset/Formula.h"

namespace formulary::typeset {
namespace {

void typical_formula(benchmark::State& state) {
    const std::string latex = "x = \\frac{-b \\pm \\sqrt{b^2-4ac}}{2a}";
    for (auto _ : state) {
        benchmark::DoNotOptimize(layout_formula(latex, Charset::Unicode, 80));
    }
}
BENCHMARK(typical_formula);

void long_input(benchmark::State& state) {
    std::string latex;
    for (int i = 0; i < state.range(0); ++i) {
        latex += "\\frac{a}{b} = x^2 + ";
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(layout_formula(latex, Charset::Unicode, 80));
        benchmark::DoNotOptimize(inline_formula(latex, Charset::Ascii));
        benchmark::DoNotOptimize(wrap_text(latex, 60, Charset::Unicode));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(long_input)->RangeMultiplier(2)->Range(150, 2400)->Complexity();

#ifdef FORMULARY_TYPESET_CORPUS
std::vector<std::string> corpus_formulas() {
    std::vector<std::string> formulas;
    std::ifstream file(FORMULARY_TYPESET_CORPUS);
    for (std::string line; std::getline(file, line);) {
        if (const std::size_t tab = line.find('\t'); tab != std::string::npos) {
            formulas.push_back(line.substr(tab + 1));
        }
    }
    return formulas;
}

// The slowest formula is the one whose best of a few runs, at 40 columns in both character
// sets, takes longest.
void corpus(benchmark::State& state) {
    const std::vector<std::string> formulas = corpus_formulas();
    if (formulas.empty()) {
        state.SkipWithError("no corpus");
        return;
    }
    for (auto _ : state) {
        for (const std::string& latex : formulas) {
            benchmark::DoNotOptimize(layout_formula(latex, Charset::Unicode, 40));
        }
    }
    double slowest = 0;
    for (const std::string& latex : formulas) {
        double best = 1e9;
        for (int run = 0; run < 5; ++run) {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(layout_formula(latex, Charset::Unicode, 40));
            benchmark::DoNotOptimize(layout_formula(latex, Charset::Ascii, 40));
            const std::chrono::duration<double, std::micro> took =
                std::chrono::steady_clock::now() - start;
            best = std::min(best, took.count() / 2);
        }
        slowest = std::max(slowest, best);
    }
    state.counters["formulas"] = static_cast<double>(formulas.size());
    state.counters["slowest_us"] = slowest;
}
BENCHMARK(corpus)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
}  // namespace formulary::typeset

BENCHMARK_MAIN();
