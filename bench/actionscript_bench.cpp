// Compile time of the ActionScript compiler on long scripts: many top-level statements,
// and many small functions with locals, branches and member updates. Both should grow
// linearly with the script.
// Links: actionscript, benchmark.

#include <benchmark/benchmark.h>

#include "actionscript/compiler.h"

#include <string>

namespace {

std::string statements(long n) {
    std::string s;
    for (long i = 0; i < n; ++i)
        s += "x" + std::to_string(i % 100) + " += " + std::to_string(i) + ";\n";
    return s;
}

std::string functions(long n) {
    std::string s;
    for (long i = 0; i < n; ++i)
        s += "o.f" + std::to_string(i) +
             " = function (a, b) { var t = a; for (var k in b) { if (b[k] > t) t = b[k]; }\n"
             "  switch (t) { case 0: return 'zero'; default: this.n += t; } return t; };\n";
    return s;
}

void BM_Statements(benchmark::State &state) {
    const std::string source = statements(state.range(0));
    for (auto _ : state) {
        actionscript::Result r = actionscript::compile(source);
        if (!r.ok()) state.SkipWithError(r.error->message.c_str());
        benchmark::DoNotOptimize(r.bytes.data());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Statements)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);

void BM_Functions(benchmark::State &state) {
    const std::string source = functions(state.range(0));
    for (auto _ : state) {
        actionscript::Result r = actionscript::compile(source);
        if (!r.ok()) state.SkipWithError(r.error->message.c_str());
        benchmark::DoNotOptimize(r.bytes.data());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Functions)->RangeMultiplier(10)->Range(100, 10000)->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
