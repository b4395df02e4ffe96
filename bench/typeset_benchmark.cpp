// Laying out formulas: a typical one, and long inputs, whose time should grow in proportion
// to their length (the report's complexity line says O(N) when it does).

#include <benchmark/benchmark.h>

#include <string>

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

}  // namespace
}  // namespace formulary::typeset

BENCHMARK_MAIN();
