// The computed styles of many elements, parsed and built as a document: the same few values
// on every element (each parsed once), a new colour on every element (each parsed), and
// classes and ids matched by a style sheet of 200 rules, as the benchmark documents have.

#include <benchmark/benchmark.h>

#include "svgdoc/document.h"
#include "svgdoc/load.h"

#include <cstdio>
#include <string>

namespace {

enum class Kind { Repeated, Distinct, Sheet };

// Repeated and Sheet share one constant fill, so the style element is the only difference between
// their documents.
std::string document(Kind kind, int paths) {
    std::string text = "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>";
    if (kind == Kind::Sheet) {
        text += "<style>";
        char rule[160];
        // 67 passes, i from 0 to 198, write three rules each. The first pass has g.layer0 path.c2,
        // which matches path 2: its group is layer0 and its class c2.
        for (int i = 0; i < 200; i += 3) {
            std::snprintf(rule, sizeof rule,
                          ".c%d { fill: #%06x; stroke: #203040 } #p%d { stroke-width: 3 } "
                          "g.layer%d path.c%d { stroke: #%06x; stroke-opacity: 0.8 }\n",
                          i, i * 4099 & 0xffffff, i * 7, i % 10, i + 2, i * 977 & 0xffffff);
            text += rule;
        }
        text += "</style>";
    }
    char path[200];
    for (int i = 0; i < paths; ++i) {
        if (i % 100 == 0) text += "<g class='layer" + std::to_string(i / 100 % 10) + "'>";
        // The unsigned product wraps, and the odd factor keeps the low 24 bits different for path
        // numbers below 2^24: path 1 gets 0x9e3779b1, masked to #3779b1.
        const unsigned fill =
            kind == Kind::Distinct ? static_cast<unsigned>(i) * 2654435761u : 0x3366ccu;
        std::snprintf(path, sizeof path,
                      "<path id='p%d' class='c%d' fill='#%06x' stroke='#102030' "
                      "stroke-width='2' d='M0 0h10v10z'/>",
                      i, i % 200, fill & 0xffffff);
        text += path;
        // The last path closes its group too, so the tags balance for any count: 250 paths close
        // after 99, 199 and 249.
        if (i % 100 == 99 || i + 1 == paths) text += "</g>";
    }
    return text + "</svg>";
}

void run(benchmark::State &state, Kind kind) {
    // Made once, outside the timed loop, so an iteration covers only creating, parsing and
    // destroying the document.
    const std::string text = document(kind, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        svgdoc_t *d = nullptr;
        if (svgdoc_create(&d) != SVGDOC_STATUS_SUCCESS) {
            state.SkipWithError("no document");
            return;
        }
        // A failed parse falls through, so the document is still destroyed.
        if (svgdoc_parse_buffer(d, text.data(), text.size()) != SVGDOC_STATUS_SUCCESS)
            state.SkipWithError("parse failed");
        svgdoc_destroy(d);
    }
    // Items are paths, so the rates at 1000 and 10000 compare directly.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RepeatedValues(benchmark::State &state) {
    run(state, Kind::Repeated);
}
void BM_DistinctColours(benchmark::State &state) {
    run(state, Kind::Distinct);
}
void BM_ClassAndIdRules(benchmark::State &state) {
    run(state, Kind::Sheet);
}

BENCHMARK(BM_RepeatedValues)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DistinctColours)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClassAndIdRules)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
